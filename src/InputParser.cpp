#include "InputParser.h"

#include <algorithm>

#include "Options.h"

namespace {
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}
}  // namespace

InputParser::InputParser(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) tokens.emplace_back(argv[i]);
}

const std::string& InputParser::getCmdOption(const std::string& option) const {
    auto it = std::find(tokens.begin(), tokens.end(), option);
    if (it != tokens.end() && ++it != tokens.end()) return *it;
    return EmptyText();
}

bool InputParser::cmdOptionExists(const std::string& option) const {
    return std::find(tokens.begin(), tokens.end(), option) != tokens.end();
}

// Routing only asks for the last token once a group word is present, but an
// empty list must still not read outside the vector.
const std::string& InputParser::getLast() const { return tokens.empty() ? EmptyText() : tokens.back(); }

bool InputParser::isMessageText(std::size_t index) const {
    for (const std::string& option : MessageSpellings()) {
        auto it = std::find(tokens.begin(), tokens.end(), option);
        if (it != tokens.end() && static_cast<std::size_t>(it - tokens.begin()) + 1 == index) return true;
    }
    return false;
}

bool InputParser::cmdWordExists(const std::string& word) const {
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i] == word && !isMessageText(i)) return true;
    return false;
}

std::vector<std::string> InputParser::words() const {
    std::vector<std::string> routed;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (!isMessageText(i)) routed.push_back(tokens[i]);
    return routed;
}

std::string GetVal(const InputParser& parser, const std::vector<std::string>& spellings) {
    std::vector<std::optional<std::string>> values;
    for (const std::string& spelling : spellings) values.emplace_back(parser.getCmdOption(spelling));
    return WinningValue(values);
}

std::string WinningValue(const std::vector<std::optional<std::string>>& values) {
    std::string value;
    for (const std::optional<std::string>& given : values)
        if (given && !given->empty()) value = *given;
    return value;
}
