#pragma once
#include <optional>
#include <string>
#include <vector>

// The argument tokens, as the process received them but the program's name.
// LineReading gives each its role; nothing else looks a token up.
class InputParser {
public:
    InputParser() = default;
    InputParser(int& argc, char** argv);
    InputParser(const InputParser&) = default;
    InputParser& operator=(const InputParser&) = default;

    // The last token, or the empty text when there is none.
    const std::string& getLast() const;
    const std::vector<std::string>& allTokens() const { return tokens; }

private:
    std::vector<std::string> tokens;
};

// The value of an option spelled several ways, from the values of its
// spellings in order (short, alias, long): the last one that is given and
// not empty; "" for none.
std::string WinningValue(const std::vector<std::optional<std::string>>& values);
