#include "NoCommand.h"

#include "Commands.h"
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

}  // namespace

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
