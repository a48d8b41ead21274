/*
 * Checks a line after it has been read, going by the role and option that LineReading gives each
 * token. Each Refuse function throws a Failure at the first token it objects to and otherwise
 * returns with nothing changed. The functions at the end turn a text of seconds into a bounded
 * number.
 */
#include "OptionChecks.h"

#include "Commands.h"
#include "TimeLimits.h"
#include "StrayArguments.h"
#include "Suggest.h"
#include "TextPrefix.h"

namespace {

Failure UnknownOption(const std::string& token, const Command& command) {
    const std::optional<std::string> near = OnlyNear(token, command.spellings());
    const std::string hint = near ? "did you mean " + *near + "?" : command.seeHelp();
    return Failure("unknown option: " + token + " (" + hint + ")");
}

// The value of the first occurrence of a message option: the text sent.
bool IsMessageText(const LineReading& reading, std::size_t place) {
    if (reading.role(place) != TokenRole::kValue || reading.option(place)->kind != OptionKind::kMessage) return false;
    // A value follows its option directly, so place - 1 exists. Spellings are compared as text: in
    // "-m a -m b" only a counts, but in "-m a --message b" both do.
    const std::string& spelling = reading.tokens()[place - 1];
    for (std::size_t i = 0; i + 1 < place; ++i)
        if (reading.role(i) == TokenRole::kOption && reading.tokens()[i] == spelling) return false;
    return true;
}

}  // namespace

void RefuseJoinedValues(const LineReading& reading) {
    const std::vector<std::string> spellings = AllSpellings();
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // The message text is the user's own, whatever it holds.
        if (IsMessageText(reading, i)) continue;
        const std::string& word = tokens[i];
        for (const std::string& spelling : spellings) {
            // The "=" is part of the match, so a longer word that merely starts with a spelling
            // passes. "--sum=5" is refused with the advice "--sum 5".
            const std::string joined = spelling + "=";
            if (!StartsWith(word, joined)) continue;
            throw Failure("invalid option: " + word + " (write the value as the next word: " + spelling + " " +
                          word.substr(joined.size()) + ")");
        }
    }
}

void RefuseEmptyValues(const LineReading& reading, const Command& command) {
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Option* option = reading.option(i);
        if (reading.role(i) != TokenRole::kValue || !tokens[i].empty()) continue;
        if (option->kind == OptionKind::kMessage || option->spelled(kAddressOption)) continue;
        // Comparing pointers limits the exception to the command's own options: an empty --timeout
        // is still refused in account update.
        if (command.checksEmptyValues && command.find(tokens[i - 1]) == option) continue;
        throw Failure("option " + OptionNames(*option) + " has an empty value");
    }
}

void RefuseUnknownOptions(const LineReading& reading, const Command& command) {
    const std::vector<std::string>& tokens = reading.tokens();
    // Where the command takes a last argument, the final token is spared, even if it looks like an
    // option.
    for (std::size_t i : reading.freeTokens())
        if ((!command.last || i + 1 < tokens.size()) && LooksLikeOption(tokens[i]))
            throw UnknownOption(tokens[i], command);
}

int SecondsOf(const std::string& value, long low, long high, const std::string& refusal) {
    // One step past the bound is possible: with high 60, "60000" stops at 600 and is refused. So
    // high * 10 + 9 must fit a long, and high an int.
    long seconds = 0;
    bool valid = !value.empty();
    for (char c : value) {
        if (c < '0' || c > '9') valid = false;
        // Past the bound it stays past it, without overflowing.
        if (valid && seconds <= high) seconds = seconds * 10 + (c - '0');
    }
    if (!valid || seconds < low || seconds > high) throw Failure(refusal + value);
    return static_cast<int>(seconds);
}

// Empty when the option is absent, so the caller can tell that from a given 0, which is accepted.
std::optional<int> TimeoutOf(const LineReading& reading) {
    const std::optional<std::string> value = reading.value(kTimeoutOption);
    if (!value) return std::nullopt;
    return SecondsOf(*value, 0, kMaxTimeoutSeconds, "invalid timeout value: ");
}
