#pragma once
#include <string>
#include <vector>

#include "Outcome.h"

// The --debug block that follows a command's output, in the pieces that are
// written one after the other; invocation is the run's command line. The
// result and the payload are moved in, not copied, for they can be most of a
// large reply, or stand for the reply itself.
Pieces DebugBlockPieces(const std::string& invocation, const std::string& url, Piece result, bool success,
                        Pieces decoded);
// The same with a payload of one piece.
Pieces DebugBlockPieces(const std::string& invocation, const std::string& url, Piece result, bool success,
                        Piece decoded);
