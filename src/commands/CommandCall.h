#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Context.h"

// A command's view of its command line: the values of its options, looked
// up by any one of their spellings, as the one reading of the line gave
// them. The reading and the table stay with the line: a command sees only
// this, so nothing it includes reaches the table that names every command.
class CommandCall {
public:
    // One option: its spellings in the order short, alias, long, and for
    // each the token after its first occurrence, when it is given.
    struct Given {
        std::vector<std::string> spellings;
        std::vector<std::optional<std::string>> values;
    };

    CommandCall(const Context& context, std::string word, std::string last, std::vector<Given> options)
        : context(context), word_(std::move(word)), last_(std::move(last)), options_(std::move(options)) {}

    const Context& context;

    // Whether any spelling of the option is given.
    bool has(const char* spelling) const;
    // For each spelling of the option, in order: the token after it, when the
    // spelling is given.
    const std::vector<std::optional<std::string>>& values(const char* spelling) const;
    // The option's value: each spelling's first occurrence gives its value,
    // and of those the last spelling in the order short, alias, long that has
    // a non-empty one wins (WinningValue); "" for none.
    std::string value(const char* spelling) const;
    // The command's own word: "cancel".
    const std::string& word() const { return word_; }
    // The last argument: the account or the deal.
    const std::string& last() const { return last_; }

private:
    const Given& option(const char* spelling) const;
    std::string word_;
    std::string last_;
    std::vector<Given> options_;
};

// The value of an option spelled several ways, from the values of its
// spellings in order (short, alias, long): the last one that is given and
// not empty; "" for none.
std::string WinningValue(const std::vector<std::optional<std::string>>& values);
