#pragma once
#include <string>
#include <vector>

#include "Outcome.h"

// The argument vector as the process received it; set once by main, and read
// by main alone.
extern char** global_argv;
extern int global_argc;

// The --debug block that follows a command's output; invocation is the run's
// command line.
std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded);
// The same block in the pieces that are written one after the other: the
// result and the payload are moved in, not copied, for they can be most of a
// large reply, or stand for the reply itself.
Pieces DebugBlockPieces(const std::string& invocation, const std::string& url, Piece result, bool success,
                        Pieces decoded);
