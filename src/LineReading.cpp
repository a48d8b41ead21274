#include "LineReading.h"

#include <algorithm>

#include "Commands.h"

namespace {

// An option that may stand among the leading words: a global one, one that
// the table marks so, or a command's help switch.
const Option* LeadingOption(const std::string& token) {
    for (const Option& option : GlobalOptions())
        if (option.spelled(token)) return &option;
    for (const Command& command : CommandTable())
        for (const CommandOption& entry : command.options)
            if ((entry.option.beforeCommand || entry.option.kind == OptionKind::kHelp) && entry.option.spelled(token))
                return &entry.option;
    return nullptr;
}

}  // namespace

bool IsCommandWord(const std::string& token) {
    for (const Command& command : CommandTable())
        if (token == command.group || token == command.name) return true;
    return false;
}

const Command* LeadingCommand(const std::vector<std::string>& tokens) {
    std::vector<std::string> leading;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (IsCommandWord(tokens[i])) {
            leading.push_back(tokens[i]);
        } else if (const Option* option = LeadingOption(tokens[i])) {
            if (option->takesValueAt(i + 1, tokens.size())) ++i;
        } else {
            break;
        }
    }
    auto named = [&](const char* word) { return std::find(leading.begin(), leading.end(), word) != leading.end(); };
    for (const Command& command : CommandTable())
        if (named(command.group) && named(command.name)) return &command;
    return nullptr;
}

LineReading::LineReading(const InputParser& input) : input_(input), command_(LeadingCommand(input.allTokens())) {
    read();
}

LineReading::LineReading(const InputParser& input, const Command* command) : input_(input), command_(command) {
    read();
}

void LineReading::read() {
    const std::vector<std::string>& all = tokens();
    bool groupSeen = false;
    bool nameSeen = false;
    roles_.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& token = all[i];
        if (const Option* option = OptionSpelled(token, command_)) {
            roles_.push_back({TokenRole::kOption, option});
            if (option->takesValueAt(i + 1, all.size())) {
                roles_.push_back({TokenRole::kValue, option});
                ++i;
            }
        } else if (command_ && !groupSeen && token == command_->group) {
            groupSeen = true;
            roles_.push_back({TokenRole::kWord, nullptr});
        } else if (command_ && !nameSeen && token == command_->name) {
            nameSeen = true;
            roles_.push_back({TokenRole::kWord, nullptr});
        } else {
            roles_.push_back({TokenRole::kFree, nullptr});
        }
    }
}

bool LineReading::has(const std::string& spelling) const { return value(spelling).has_value(); }

std::optional<std::string> LineReading::value(const std::string& spelling) const {
    const std::vector<std::string>& all = tokens();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (roles_[i].role != TokenRole::kOption || all[i] != spelling) continue;
        const bool valued = i + 1 < all.size() && roles_[i + 1].role == TokenRole::kValue;
        return valued ? all[i + 1] : std::string();
    }
    return std::nullopt;
}

std::vector<std::size_t> LineReading::freeTokens() const {
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < roles_.size(); ++i)
        if (roles_[i].role == TokenRole::kFree) free.push_back(i);
    return free;
}
