#include "StrayArguments.h"

#include "Commands.h"
#include "ShellWords.h"

namespace {

constexpr char kProgram[] = "velk-cli";

// Right after the value of one of the command's options, the word was most
// likely meant as part of it; the global options' values (an address, a
// number of seconds) are never several words.
Failure Unexpected(const LineReading& reading, std::size_t place, const Command& command) {
    const std::vector<std::string>& tokens = reading.tokens();
    const std::string& token = tokens[place];
    const std::string line = "unexpected argument: " + token;
    if (place >= 2 && reading.role(place - 1) == TokenRole::kValue && command.find(tokens[place - 2]))
        return Failure(line + " (quote a value of several words: " + tokens[place - 2] + " \"" + tokens[place - 1] +
                       " " + token + " \u2026\")");
    return Failure(line + " (" + command.seeHelp() + ")");
}

// The run's own line with the token at place moved to the end.
Failure ComesLast(const LineReading& reading, std::size_t place, const char* last) {
    std::vector<std::string> words{kProgram};
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (i != place) words.push_back(tokens[i]);
    words.push_back(tokens[place]);
    return Failure(std::string("the ") + last + " comes last: " + ShellWords(words));
}

Failure NeedsValue(const Option& option, const char* last) {
    std::string names;
    for (const char* spelling : {option.shortName, option.longName})
        if (spelling) names += (names.empty() ? "" : " | ") + std::string(spelling);
    return Failure("option " + names + " needs a value before the " + last);
}

}  // namespace

void RefuseStrayArguments(const LineReading& reading, const Command& command) {
    const std::vector<std::size_t> free = reading.freeTokens();
    const std::size_t count = reading.tokens().size();
    const char* last = command.last;
    if (last && count > 0) {
        const TokenRole lastRole = reading.role(count - 1);
        if (lastRole == TokenRole::kOption || lastRole == TokenRole::kValue) {
            if (free.size() == 1) throw ComesLast(reading, free.front(), last);
            if (free.empty() && lastRole == TokenRole::kValue) throw NeedsValue(*reading.option(count - 1), last);
        }
    }
    for (std::size_t place : free)
        if (!last || place + 1 < count) throw Unexpected(reading, place, command);
}
