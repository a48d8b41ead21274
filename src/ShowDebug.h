#pragma once
#include <string>
#include <vector>

// The argument vector as the process received it; set once by main, and read
// by main alone.
extern char** global_argv;
extern int global_argc;

// The --debug block that follows a command's output; invocation is the run's
// command line.
std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded);
// The same block in the parts that are written one after the other: the
// result and the payload are moved in, not copied, for they can be most of a
// large reply.
std::vector<std::string> DebugBlockParts(const std::string& invocation, const std::string& url, std::string result,
                                         bool success, std::string decoded);
