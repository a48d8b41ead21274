#pragma once
#include <optional>
#include <string>
#include <vector>

// The argument tokens and the lookups every command decides by. Matching is
// exact and positional only through getCmdOption; there is no option grammar.
class InputParser {
public:
    InputParser() = default;
    InputParser(int& argc, char** argv);
    InputParser(const InputParser&) = default;
    InputParser& operator=(const InputParser&) = default;

    // The token after the first token equal to option, or the empty text.
    const std::string& getCmdOption(const std::string& option) const;
    bool cmdOptionExists(const std::string& option) const;
    const std::string& getLast() const;
    const std::vector<std::string>& allTokens() const { return tokens; }

    // Like cmdOptionExists, but the message text (the token after the first
    // occurrence of each message option, "-m" and "--message") is never taken
    // for a routing word: a feedback text "complete" must not complete a deal.
    bool cmdWordExists(const std::string& word) const;

    // The tokens that routing reads: all but the message text.
    std::vector<std::string> words() const;

private:
    std::vector<std::string> tokens;
    bool isMessageText(std::size_t index) const;
};

// The value of an option spelled several ways: the token after the first
// occurrence of each, a later spelling winning; an empty token counts as no
// value.
std::string GetVal(const InputParser& parser, const std::vector<std::string>& spellings);
// The last of the values of an option's spellings that is given and not
// empty; "" for none.
std::string WinningValue(const std::vector<std::optional<std::string>>& values);
inline std::string GetVal(const InputParser& parser, const std::string& first, const std::string& second) {
    return GetVal(parser, {first, second});
}
