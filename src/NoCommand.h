#pragma once
#include <string>
#include <vector>

#include "InputParser.h"
#include "Outcome.h"

// What the client says of a command line that names no command.

// The words of a command line that are no option, no option's value and no
// message text, in order.
std::vector<std::string> PlainWords(const InputParser& input);

// A group word without one of its commands: nothing on standard output, and
// the commands to choose from, with the one meant when a word is within two
// edits of exactly one of them.
Failure NoSubcommand(const std::string& group, const InputParser& input);

// Why the global help shows for a line whose first plain word names no
// group: that word, and the group meant when it is within two edits of one.
// "" when the line has no such word.
std::string UnknownGroupReason(const InputParser& input);
