#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Context.h"
#include "InputParser.h"
#include "LineReading.h"
#include "Options.h"

// What the commands include of the command table: their row is only named
// here, so that no command includes the table that includes every command.
struct Command;

// A command's view of its command line: its options looked up by any one
// of their spellings, in the one reading of the line.
class CommandCall {
public:
    CommandCall(const LineReading& reading, const Context& context, const Command& command)
        : reading(reading), context(context), command(command) {}

    const LineReading& reading;
    const Context& context;
    const Command& command;

    // Whether any spelling of the option is given.
    bool has(const char* spelling) const;
    // For each spelling of the option, in order: the token after it, when the
    // spelling is given.
    std::vector<std::optional<std::string>> values(const char* spelling) const;
    // The option's value: each spelling's first occurrence gives its value,
    // and of those the last spelling in the order short, alias, long that has
    // a non-empty one wins (WinningValue); "" for none.
    std::string value(const char* spelling) const;
    // The command's own word: "cancel".
    const char* word() const;
    // The last argument: the account or the deal.
    const std::string& last() const { return reading.input().getLast(); }

private:
    const Option& option(const char* spelling) const;
};
