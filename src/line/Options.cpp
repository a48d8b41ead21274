#include "Options.h"

#include <optional>

#include <unictype.h>

#include "TextPrefix.h"
#include "Utf8.h"

namespace {

// Dashes and minus signs that a document, a chat or another keyboard puts
// where "-" was meant.
bool IsOtherDash(ucs4_t c) { return (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 || c == 0xFF0D; }

// The character at text[pos], or nothing where no well-formed one starts.
std::optional<ucs4_t> CharacterAt(const std::string& text, std::size_t pos) {
    const std::size_t length = pos < text.size() ? Utf8SequenceLength(text, pos) : 0;
    if (length == 0) return std::nullopt;
    return Utf8CodePoint(text, pos, length);
}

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

bool Option::takesValueAt(std::size_t next, std::size_t count) const {
    if (kind == OptionKind::kOptionalValue) return next + 1 < count;
    return takesValue() && next < count;
}

bool LooksLikeOption(const std::string& token) {
    const std::optional<ucs4_t> first = CharacterAt(token, 0);
    if (first && IsOtherDash(*first)) return true;
    const std::size_t dashes = StartsWith(token, "--") ? 2 : StartsWith(token, "-") ? 1 : 0;
    const std::optional<ucs4_t> next = CharacterAt(token, dashes);
    return dashes > 0 && next && uc_is_general_category(*next, UC_LETTER);
}
