#pragma once
#include <optional>
#include <string>
#include <vector>

#include "CommandCall.h"
#include "Context.h"
#include "HelpTexts.h"
#include "InputParser.h"
#include "LineReading.h"
#include "Options.h"
#include "Outcome.h"

// The command table: every command the client knows, its words, its help
// screens, its options and what runs it. Dispatch, the option checks, and the
// tests that hold the help screens and the completions all read it.

using RunFunction = Outcome (*)(const CommandCall& call);

// An option of a command, and what the command does when it is given: a
// command with such options runs the first one present, else its own run.
struct CommandOption {
    Option option;
    RunFunction action = nullptr;
};

// What the last token of a line names: "deal code", and how the line's
// shape writes it: "CODE".
struct LastArgument {
    const char* name;
    const char* placeholder;
};

struct Command {
    const char* group;  // "account" or "deal"
    const char* name;   // its second word
    const HelpScreen& help;
    std::vector<CommandOption> options;
    RunFunction run;
    // The arguments of a line that runs it, after its two words, the account
    // or the deal last: the tests that cover every command run it.
    std::vector<const char*> example;
    // What the last token names; nullptr for a command that names no account
    // or deal.
    const LastArgument* last = nullptr;
    // The command refuses its own options' empty values, in words of its
    // own; for the others the reading refuses them.
    bool checksEmptyValues = false;

    std::string words() const;    // "deal complete"
    std::string seeHelp() const;  // "see velk-cli deal complete --help"
    // The option one of whose spellings is spelling, or nullptr.
    const Option* find(const std::string& spelling) const;
    // Every spelling of its options.
    std::vector<std::string> spellings() const;
};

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
