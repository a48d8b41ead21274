#include "Options.h"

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
