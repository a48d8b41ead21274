#pragma once
#include <string>

#include "InputParser.h"
#include "TimeLimits.h"

// The daemon every request goes to unless --address names another.
constexpr char kDefaultAddress[] = "127.0.0.1:4999";

// What every command knows of the run; main settles it once.
struct Context {
    std::string address = kDefaultAddress;
    bool isDebug = false;
    bool isRussian = false;
    // The program and its arguments as the process received them, single-spaced:
    // the "command: " line of the debug block.
    std::string invocation;
    int timeout = kDefaultTimeout;  // seconds for each request; 0: no limit
    bool json = false;              // replies and errors as one line of JSON
};

// The daemon address of a command line: a non-empty --address value, else the default.
std::string DaemonAddress(const InputParser& input);

// --debug, unless --json asks for a line of JSON and nothing else.
bool DebugWanted(const InputParser& input);

// The argument vector joined by single blanks.
std::string Invocation(int argc, char** argv);
