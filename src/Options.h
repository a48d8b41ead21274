#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// What an option of the command line is, as the command table declares it.

enum class OptionKind {
    kSwitch,  // present or not
    kValue,   // the next token is its value
    // The next token is its value unless that token is the last, which is
    // the account: a filter that may be left out.
    kOptionalValue,
    kMessage,  // the next token is the user's own text, whatever it says
    kHelp,     // shows the command's help screen
    kIgnored,  // accepted, so that it is not refused, but without effect
};

// The words an option's value may be, each with what it means, or a file.
struct ValueWords {
    std::vector<std::pair<const char*, const char*>> words;
    bool file = false;
};

struct Option {
    const char* shortName;  // "-r"; nullptr for none
    const char* longName;   // "--refund"; nullptr for none
    OptionKind kind;
    // An older spelling still read but no longer shown; its value ranks
    // between the short and the long spelling's.
    const char* alias = nullptr;
    // False for an option added after the command's fixed help screen, which
    // does not list it (the man page does).
    bool onHelpScreen = true;
    // What the completions offer as its value; nullptr for nothing.
    const ValueWords* values = nullptr;
    // What the completions say of it where no help screen describes it.
    std::string description = {};
    // It may stand before the command words, as the global options do, and
    // its value is one word: a number of seconds or a time, never a text of
    // several.
    bool beforeCommand = false;

    // Every spelling, the one whose value wins last: short, alias, long.
    std::vector<std::string> spellings() const;
    bool takesValue() const {
        return kind == OptionKind::kValue || kind == OptionKind::kOptionalValue || kind == OptionKind::kMessage;
    }
    // Whether the token after it, at place next of count tokens, is its value.
    bool takesValueAt(std::size_t next, std::size_t count) const;
    bool spelled(const std::string& token) const;
};

// "-x" or "--x" with a letter x of any script ("-к" from a Russian keyboard
// layout), or a word that begins with a dash or minus sign other than "-"
// (U+2010 to U+2015, U+2212, U+FE63, U+FF0D: pasted from a document or a
// chat); "-", "--", "---x" and numbers such as "-5" are not.
bool LooksLikeOption(const std::string& token);

// The options every command accepts.
constexpr char kDebugOption[] = "--debug";
constexpr char kAddressOption[] = "--address";
constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";
constexpr char kTimeoutOption[] = "--timeout";
constexpr char kJsonOption[] = "--json";
constexpr char kDetailedExitOption[] = "--detailed-exit";
constexpr char kDryRunOption[] = "--dry-run";
