#include "LineReading.h"

#include "Commands.h"

LineReading::LineReading(const InputParser& input, const Command* command) : input_(input), command_(command) {
    const std::vector<std::string>& all = tokens();
    bool groupSeen = false;
    bool nameSeen = false;
    roles_.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& token = all[i];
        if (const Option* option = OptionSpelled(token, command)) {
            roles_.push_back({TokenRole::kOption, option});
            if (option->takesValueAt(i + 1, all.size())) {
                roles_.push_back({TokenRole::kValue, option});
                ++i;
            }
        } else if (command && !groupSeen && token == command->group) {
            groupSeen = true;
            roles_.push_back({TokenRole::kWord, nullptr});
        } else if (command && !nameSeen && token == command->name) {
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
