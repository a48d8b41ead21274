#pragma once
#include <string>
#include <vector>

#include "LineReading.h"
#include "Outcome.h"

// What the client says of a command line that names no command.

// The free words of a command line read without a command that do not look
// like options, in order.
std::vector<std::string> PlainWords(const LineReading& reading);

// Whether word stands on the line as a free token (not an option's value).
bool NamesWord(const LineReading& reading, const std::string& word);

// A line whose leading words name no command, though its command words
// later on name exactly one ("deal -i status X", "negative X deal"): a
// hurried user's line, whose words would otherwise be read against no
// command. Throws the refusal that shows it with the command's words first;
// a line that begins with a word of no command gets the global help instead.
void RefuseLateCommandWords(const LineReading& reading);

// The commands of a group, in the table's order: "create, status, ...".
std::string SubcommandList(const std::string& group);

// A group word without one of its commands: nothing on standard output, and
// the commands to choose from (SubcommandList), with the one meant when a
// word is near exactly one of them (OnlyNear).
Failure NoSubcommand(const std::string& group, const LineReading& reading);

// Why the global help shows for a line whose first plain word names no
// group: that word, and the group meant when it is near one (OnlyNear).
// "" when the line has no such word.
std::string UnknownGroupReason(const LineReading& reading);
