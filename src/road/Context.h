#pragma once
#include <string>

#include "TimeLimits.h"

// The daemon every request goes to unless --address or VELK_ADDRESS names another.
constexpr char kDefaultAddress[] = "127.0.0.1:4999";
// The environment variable that names the daemon for the runs whose line
// does not: a shop's script sets it once.
constexpr char kAddressVariable[] = "VELK_ADDRESS";

// What every command knows of the run; the line settles it once (ContextOf).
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

// The argument vector joined by single blanks.
std::string Invocation(int argc, char** argv);
