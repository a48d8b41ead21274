#pragma once
#include <string>

#include "LineReading.h"
#include "TimeLimits.h"

// The daemon every request goes to unless --address or VELK_ADDRESS names another.
constexpr char kDefaultAddress[] = "127.0.0.1:4999";
// The environment variable that names the daemon for the runs whose line
// does not: a shop's script sets it once.
constexpr char kAddressVariable[] = "VELK_ADDRESS";

// What every command knows of the run; main settles it once.
struct Context {
    std::string address = kDefaultAddress;
    // Where the address came from when the line did not give it:
    // kAddressVariable, or "" for --address and the default.
    std::string addressOrigin;
    bool isDebug = false;
    bool isRussian = false;
    // The program and its arguments as the process received them, single-spaced:
    // the "command: " line of the debug block.
    std::string invocation;
    int timeout = kDefaultTimeout;  // seconds for each request; 0: no limit
    bool json = false;              // replies and errors as one line of JSON
    // The request that would change anything, or the only one, is printed
    // instead of sent; a lookup it is built from is sent.
    bool dryRun = false;
};

// The daemon address of a command line (a non-empty --address value, else a
// non-empty VELK_ADDRESS, else the default) without trailing "/"
// characters, which would double the one every request path begins with;
// and where it came from.
void SetDaemonAddress(const LineReading& reading, Context& context);

// --debug, unless --json asks for a line of JSON and nothing else.
bool DebugWanted(const LineReading& reading);

// The argument vector joined by single blanks.
std::string Invocation(int argc, char** argv);
