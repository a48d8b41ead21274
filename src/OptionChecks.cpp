#include "OptionChecks.h"

#include "Commands.h"
#include "Suggest.h"
#include "TextPrefix.h"

namespace {

Failure UnknownOption(const std::string& token, const Command& command) {
    const std::optional<std::string> near = OnlyNear(token, command.spellings());
    const std::string hint = near ? "did you mean " + *near + "?" : command.seeHelp();
    return Failure("unknown option: " + token + " (" + hint + ")");
}

}  // namespace

void RefuseJoinedValues(const InputParser& input) {
    const std::vector<std::string> spellings = AllSpellings();
    for (const std::string& word : input.words())
        for (const std::string& spelling : spellings) {
            // The "=" belongs to the prefix, so --refunds=50 does not match --refund, while
            // --refund=50 is answered with "--refund 50".
            const std::string joined = spelling + "=";
            if (!StartsWith(word, joined)) continue;
            throw Failure("invalid option: " + word + " (write the value as the next word: " + spelling + " " +
                          word.substr(joined.size()) + ")");
        }
}

void RefuseUnknownOptions(const LineReading& reading, const Command& command) {
    const std::vector<std::string>& tokens = reading.tokens();
    for (std::size_t i : reading.freeTokens())
        if ((!command.last || i + 1 < tokens.size()) && LooksLikeOption(tokens[i]))
            throw UnknownOption(tokens[i], command);
}

int SecondsOf(const std::string& value, long low, long high, const std::string& refusal) {
    long seconds = 0;
    bool valid = !value.empty();
    for (char c : value) {
        // One bad character spoils the whole value; digits after it are no longer added up.
        if (c < '0' || c > '9') valid = false;
        // Past the bound it stays past it, without overflowing.
        if (valid && seconds <= high) seconds = seconds * 10 + (c - '0');
    }
    // With high 3600, "99999" stops growing at 9999 and is refused here, while "007" passes as 7.
    // The cast below relies on high fitting an int.
    if (!valid || seconds < low || seconds > high) throw Failure(refusal + value);
    return static_cast<int>(seconds);
}

std::optional<int> TimeoutOf(const LineReading& reading) {
    const std::optional<std::string> value = reading.value(kTimeoutOption);
    if (!value) return std::nullopt;
    return SecondsOf(*value, 0, kMaxTimeoutSeconds, "invalid timeout value: ");
}
