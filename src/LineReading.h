#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "InputParser.h"

struct Command;
struct Option;

// What a token of the command line is, read once from left to right.
enum class TokenRole {
    kOption,  // an exact spelling of a global option or one of the command's
    kValue,   // the token after an option that takes one, whatever it looks like
    kWord,    // the command's group word or its own word, the first of each
    kFree,    // anything else: the account or the deal, when it is the last
};

// The one reading of the tokens. The leading words name the command: the
// command words (the table's group and command words) before the first token
// that is neither one of them nor an option that may stand before them (a
// global one, or one marked so in the table) with its value. Among them the
// table's order of precedence chooses. The rest of the line is then read
// against that command's options and the global ones; with no command,
// against the options of every command. Every lookup of an option reads it,
// so a value is never taken for an option or a command word: "-m --debug" is
// a text, "-s status" a signature.
class LineReading {
public:
    // Routes the line, then reads it.
    explicit LineReading(const InputParser& input);
    // Reads the line against command, or with nullptr against every command.
    LineReading(const InputParser& input, const Command* command);

    const InputParser& input() const { return input_; }
    const Command* command() const { return command_; }
    const std::vector<std::string>& tokens() const { return input_.allTokens(); }
    TokenRole role(std::size_t place) const { return roles_[place].role; }
    // The option a token is, or the one whose value it is; nullptr otherwise.
    const Option* option(std::size_t place) const { return roles_[place].option; }

    // Whether spelling stands as an option.
    bool has(const std::string& spelling) const;
    // The value after the first occurrence of spelling as an option: "" when
    // that occurrence has none; nothing when the spelling is not given.
    std::optional<std::string> value(const std::string& spelling) const;
    // The places of the free tokens, in order.
    std::vector<std::size_t> freeTokens() const;

private:
    struct Role {
        TokenRole role;
        const Option* option;
    };
    void read();
    InputParser input_;
    const Command* command_;
    std::vector<Role> roles_;
};

// Whether a token is one of the command table's group or command words.
bool IsCommandWord(const std::string& token);

// The command that the leading words of tokens name, or nullptr.
const Command* LeadingCommand(const std::vector<std::string>& tokens);
