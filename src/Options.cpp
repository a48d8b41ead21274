#include "Options.h"

#include <cstdint>
#include <optional>

#include <unictype.h>
#include <unistr.h>

#include "TextPrefix.h"

namespace {

// Dashes and minus signs that a document, a chat or another keyboard puts
// where "-" was meant.
bool IsOtherDash(ucs4_t c) { return (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 || c == 0xFF0D; }

// The character at text[pos], or nothing where no well-formed one starts.
std::optional<ucs4_t> CharacterAt(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) return std::nullopt;
    ucs4_t c = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data()) + pos;
    if (u8_mbtoucr(&c, bytes, text.size() - pos) <= 0) return std::nullopt;
    return c;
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
    return (kind == OptionKind::kValue || kind == OptionKind::kMessage) && next < count;
}

bool LooksLikeOption(const std::string& token) {
    const std::optional<ucs4_t> first = CharacterAt(token, 0);
    if (first && IsOtherDash(*first)) return true;
    const std::size_t dashes = StartsWith(token, "--") ? 2 : StartsWith(token, "-") ? 1 : 0;
    const std::optional<ucs4_t> next = CharacterAt(token, dashes);
    return dashes > 0 && next && uc_is_general_category(*next, UC_LETTER);
}
