/*
 * Answers questions about a command's options from the list given to the constructor. Lookups by
 * spelling go through option, which returns the first entry holding that spelling; the references
 * handed out point into this object and last no longer than it does.
 */
#include "CommandCall.h"

#include <algorithm>
#include <stdexcept>

const CommandCall::Given& CommandCall::option(const char* spelling) const {
    for (const Given& given : options_)
        if (std::find(given.spellings.begin(), given.spellings.end(), spelling) != given.spellings.end()) return given;
    // A spelling that the table lacks is a slip in the program, not in the input.
    throw std::logic_error(word_ + " has no option " + spelling);
}

bool CommandCall::has(const char* spelling) const {
    // An empty token still counts as given here, while value passes over it.
    const std::vector<std::optional<std::string>>& given = option(spelling).values;
    return std::any_of(given.begin(), given.end(), [](const auto& value) { return value.has_value(); });
}

const std::vector<std::optional<std::string>>& CommandCall::values(const char* spelling) const {
    return option(spelling).values;
}

std::string CommandCall::value(const char* spelling) const { return WinningValue(values(spelling)); }

std::string WinningValue(const std::vector<std::optional<std::string>>& values) {
    std::string value;
    // Later spellings overwrite earlier ones: "a", not given, "b" yields "b"; "a", then an empty
    // token, yields "a".
    for (const std::optional<std::string>& given : values)
        if (given && !given->empty()) value = *given;
    return value;
}
