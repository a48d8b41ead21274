#pragma once
#include <string>

// The argument vector as the process received it; set once by main, and read
// by main alone.
extern char** global_argv;
extern int global_argc;

// The --debug block that follows a command's output; invocation is the run's
// command line.
std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded);
