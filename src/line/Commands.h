#pragma once
#include <optional>
#include <string>
#include <vector>

#include "CommandRow.h"
#include "Options.h"

// The command table: every command the client knows, its words, its help
// screens, its options and what runs it. The reading of the line, dispatch,
// the option checks, and the tests that hold the help screens and the
// completions all read it.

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
