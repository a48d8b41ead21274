#include "OptionChecks.h"

#include "Commands.h"

namespace {

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

void RefuseJoinedValues(const InputParser& input) {
    const std::vector<std::string> spellings = AllSpellings();
    for (const std::string& word : input.words())
        for (const std::string& spelling : spellings) {
            const std::string joined = spelling + "=";
            if (!StartsWith(word, joined)) continue;
            throw Failure("invalid option: " + word + " (write the value as the next word: " + spelling + " " +
                          word.substr(joined.size()) + ")");
        }
}

int SecondsOf(const std::string& value, long low, long high, const std::string& refusal) {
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

std::optional<int> TimeoutOf(const InputParser& input) {
    const std::optional<std::string> value = input.wordValue(kTimeoutOption);
    if (!value) return std::nullopt;
    return SecondsOf(*value, 0, kMaxTimeoutSeconds, "invalid timeout value: ");
}
