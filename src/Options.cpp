#include "Options.h"

#include "TextPrefix.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::vector<std::string> Option::spellings() const {
    std::vector<std::string> all;
    for (const char* spelling : {shortName, alias, longName})
        if (spelling) all.emplace_back(spelling);
    return all;
}

bool Option::spelled(const std::string& token) const {
    for (const char* spelling : {shortName, alias, longName})
        if (spelling && token == spelling) return true;
    return false;
}

// "-x" or "--x" with a letter x, or a word that begins with an en or em dash
// (pasted from a chat); "-", "--" and numbers such as "-5" are not.
bool LooksLikeOption(const std::string& token) {
    if (StartsWith(token, "\u2013") || StartsWith(token, "\u2014")) return true;
    const std::size_t dashes = StartsWith(token, "--") ? 2 : StartsWith(token, "-") ? 1 : 0;
    return dashes > 0 && token.size() > dashes && IsAsciiLetter(token[dashes]);
}
