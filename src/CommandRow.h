#pragma once
#include <string>
#include <vector>

#include "HelpTexts.h"
#include "Options.h"
#include "Outcome.h"

// A row of the command table: a command's words, help screens, options and
// what runs it. The commands' own code includes this and CommandCall.h, never
// the table, which names every command.

class CommandCall;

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

