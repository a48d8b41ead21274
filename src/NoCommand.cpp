#include "NoCommand.h"

#include <algorithm>

#include "Commands.h"
#include "ProgramName.h"
#include "ShellWords.h"
#include "Suggest.h"

namespace {

std::vector<std::string> CommandsOf(const std::string& group) {
    std::vector<std::string> names;
    for (const Command& command : CommandTable())
        if (group == command.group) names.emplace_back(command.name);
    return names;
}

std::vector<std::string> GroupWords() {
    std::vector<std::string> words;
    for (const Group& group : GroupTable()) words.emplace_back(group.word);
    return words;
}

std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The first free occurrence of word, or nothing.
std::optional<std::size_t> FreePlace(const LineReading& reading, const std::string& word) {
    for (std::size_t i : reading.freeTokens())
        if (reading.tokens()[i] == word) return i;
    return std::nullopt;
}

// The one command whose two words stand free on the line, or nullptr when
// none or several do.
const Command* OnlyCommandNamed(const LineReading& reading) {
    const Command* named = nullptr;
    for (const Command& command : CommandTable()) {
        if (!FreePlace(reading, command.group) || !FreePlace(reading, command.name)) continue;
        if (named) return nullptr;
        named = &command;
    }
    return named;
}

}  // namespace

bool NamesWord(const LineReading& reading, const std::string& word) { return FreePlace(reading, word).has_value(); }

void RefuseLateCommandWords(const LineReading& reading) {
    const std::vector<std::string>& tokens = reading.tokens();
    if (tokens.empty() || (!IsCommandWord(tokens[0]) && reading.role(0) == TokenRole::kFree && !LooksLikeOption(tokens[0])))
        return;
    const Command* command = OnlyCommandNamed(reading);
    if (!command) return;
    const std::size_t group = *FreePlace(reading, command->group);
    const std::size_t name = *FreePlace(reading, command->name);
    std::vector<std::string> words{kProgramName, command->group, command->name};
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (i != group && i != name) words.push_back(tokens[i]);
    throw Failure("the command words come first: " + ShellWords(words));
}

std::string SubcommandList(const std::string& group) { return Listed(CommandsOf(group)); }

std::vector<std::string> PlainWords(const LineReading& reading) {
    std::vector<std::string> plain;
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i : reading.freeTokens())
        if (!LooksLikeOption(tokens[i])) plain.push_back(tokens[i]);
    return plain;
}

Failure NoSubcommand(const std::string& group, const LineReading& reading) {
    const std::vector<std::string> names = CommandsOf(group);
    std::string reason = group + " needs a subcommand: " + Listed(names);
    for (const std::string& word : PlainWords(reading)) {
        if (word == group) continue;
        if (const std::optional<std::string> meant = OnlyNear(word, names)) {
            reason += " (did you mean " + *meant + "?)";
            break;
        }
    }
    return Failure("", reason);
}

std::string UnknownGroupReason(const LineReading& reading) {
    const std::vector<std::string> plain = PlainWords(reading);
    if (plain.empty()) return "";
    const std::vector<std::string> groups = GroupWords();
    const std::string& first = plain.front();
    for (const std::string& group : groups)
        if (first == group) return "";
    const std::optional<std::string> meant = OnlyNear(first, groups);
    return "unknown command \"" + first + "\"" + (meant ? " (did you mean " + *meant + "?)" : "");
}
