#include "InputParser.h"

InputParser::InputParser(int& argc, char** argv) {
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) tokens.emplace_back(argv[i]);
}

const std::string& InputParser::getLast() const {
    static const std::string empty;
    return tokens.empty() ? empty : tokens.back();
}

std::string WinningValue(const std::vector<std::optional<std::string>>& values) {
    std::string value;
    for (const std::optional<std::string>& given : values)
        if (given && !given->empty()) value = *given;
    return value;
}
