#pragma once
#include "CommandCall.h"
#include "CommandRow.h"
#include "Context.h"
#include "LineReading.h"
#include "Outcome.h"

// What a read line runs: its command's help screen or the command itself
// with its call, a group's answer without a command, or the global help.

// Whether the line asks for the command's help screen: one of its help
// switches stands as an option, not as another option's value.
bool HelpAsked(const Command& command, const LineReading& reading);

// The command's view of the line: its options' values, its word, the last token.
CommandCall CallOf(const LineReading& reading, const Context& context, const Command& command);

// Runs what the command line names: the command the reading is of, its
// help screen, a group's answer without a command, or the global help.
Outcome RunCommandLine(const LineReading& reading, const Context& context);
