#pragma once
#include <optional>
#include <string>
#include <vector>

#include "CommandCall.h"
#include "CommandRow.h"
#include "Context.h"
#include "LineReading.h"
#include "Options.h"
#include "Outcome.h"

// The command table: every command the client knows, its words, its help
// screens, its options and what runs it. Dispatch, the option checks, and the
// tests that hold the help screens and the completions all read it.

// A group word, and what a line that names none of its commands gets.
struct Group {
    const char* word;
    // True: the run fails, naming the group's commands; false: the global help.
    bool needsCommand;
    const char* description;  // what the completions say of it
};

// In order of precedence: the first command whose two words are both among
// the leading words runs.
const std::vector<Command>& CommandTable();
const std::vector<Group>& GroupTable();
// The options of every command, --json and --timeout included.
const std::vector<Option>& GlobalOptions();

// Every spelling of every option: the global ones, then each command's.
std::vector<std::string> AllSpellings();

// The option a token spells: a global one, or one of the command's; with no
// command, one of any command's. nullptr when the token spells none.
const Option* OptionSpelled(const std::string& token, const Command* command);

// Whether the line asks for the command's help screen: one of its help
// switches stands as an option, not as another option's value.
bool HelpAsked(const Command& command, const LineReading& reading);

// Runs what the command line names: the command the reading is of, its
// help screen, a group's answer without a command, or the global help.
Outcome RunCommandLine(const LineReading& reading, const Context& context);
