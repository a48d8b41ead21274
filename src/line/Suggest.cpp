#include "Suggest.h"

#include <algorithm>

#include "Utf8.h"

namespace {

std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(text, pos));
        characters.push_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

}  // namespace

std::size_t EditDistance(const std::string& a, const std::string& b) {
    const std::vector<std::string> x = Characters(a);
    const std::vector<std::string> y = Characters(b);
    // One row of the table at a time.
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::optional<std::string> OnlyNear(const std::string& word, const std::vector<std::string>& candidates) {
    std::optional<std::string> found;
    for (const std::string& candidate : candidates) {
        if (EditDistance(word, candidate) > kNearEdits || candidate == found) continue;
        if (found) return std::nullopt;
        found = candidate;
    }
    return found;
}
