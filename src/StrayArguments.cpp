#include "StrayArguments.h"

#include "Commands.h"
#include "ProgramName.h"
#include "ShellWords.h"

namespace {

// Right after the value of one of the command's own options, the word was
// most likely meant as part of it; the values of the options that may stand
// before the command words (an address, a number of seconds) are never
// several words.
Failure Unexpected(const LineReading& reading, std::size_t place, const Command& command) {
    const std::vector<std::string>& tokens = reading.tokens();
    const std::string& token = tokens[place];
    const std::string line = "unexpected argument: " + token;
    const Option* valueOf = place >= 2 && reading.role(place - 1) == TokenRole::kValue ? reading.option(place - 1) : nullptr;
    if (valueOf && !valueOf->beforeCommand && command.find(tokens[place - 2]))
        return Failure(line + " (quote a value of several words: " + tokens[place - 2] + " \"" + tokens[place - 1] +
                       " " + token + " \u2026\")");
    return Failure(line + " (" + command.seeHelp() + ")");
}

// The run's own line with the token at place moved to the end.
Failure ComesLast(const LineReading& reading, std::size_t place, const LastArgument& last) {
    std::vector<std::string> words{kProgramName};
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (i != place) words.push_back(tokens[i]);
    words.push_back(tokens[place]);
    return Failure(std::string("the ") + last.name + " comes last: " + ShellWords(words));
}

Failure NeedsValue(const Option& option, const LastArgument* last) {
    return Failure("option " + OptionNames(option) + " needs a value" +
                   (last ? std::string(" before the ") + last->name : ""));
}

Failure Missing(const Command& command, const LastArgument& last) {
    return Failure(std::string("missing ") + last.name + " (it comes last: " + kProgramName + " " + command.words() +
                   " [options] " + last.placeholder + ")");
}

// A help or version switch where a value was due: the value was forgotten,
// and the switch would be sent in its place. The message text is the user's
// own, whatever it says.
void RefuseSwitchesAsValues(const LineReading& reading, const Command& command) {
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Option* option = reading.option(i);
        if (reading.role(i) != TokenRole::kValue || option->kind == OptionKind::kMessage) continue;
        const Option* spelled = OptionSpelled(tokens[i], &command);
        if (spelled && (spelled->kind == OptionKind::kHelp || tokens[i] == kVersionOption))
            throw NeedsValue(*option, command.last);
    }
}

}  // namespace

std::string OptionNames(const Option& option) {
    std::string names;
    for (const char* spelling : {option.shortName, option.longName})
        if (spelling) names += (names.empty() ? "" : " | ") + std::string(spelling);
    return names;
}

void RefuseStrayArguments(const LineReading& reading, const Command& command) {
    RefuseSwitchesAsValues(reading, command);
    const std::vector<std::size_t> free = reading.freeTokens();
    const std::size_t count = reading.tokens().size();
    const LastArgument* last = command.last;
    if (last) {
        const TokenRole lastRole = count > 0 ? reading.role(count - 1) : TokenRole::kWord;
        if (lastRole == TokenRole::kOption || lastRole == TokenRole::kValue) {
            if (free.size() == 1) throw ComesLast(reading, free.front(), *last);
            if (free.empty() && lastRole == TokenRole::kValue) throw NeedsValue(*reading.option(count - 1), last);
        }
        if (free.empty()) throw Missing(command, *last);
    }
    for (std::size_t place : free)
        if (!last || place + 1 < count) throw Unexpected(reading, place, command);
    if (last && reading.tokens().back().empty()) throw Failure(std::string("the ") + last->name + " is empty");
}
