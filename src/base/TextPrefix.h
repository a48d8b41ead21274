#pragma once
#include <cstddef>
#include <string>

// Whether text holds head at its start, as it is or in either case of ASCII
// letters (head in lower case).

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool StartsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

inline bool StartsWithNoCase(const std::string& text, std::size_t at, const std::string& head) {
    if (at > text.size() || text.size() - at < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (AsciiLower(text[at + i]) != head[i]) return false;
    return true;
}
