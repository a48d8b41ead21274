/*
 * Encodes bytes and text for Base64, URLs and HTML, and converts between UTC text and time_t. User
 * text goes through BreakPaidWords in both its forms, with EscapeHtml run first for the HTML one.
 * The date parsers build on Digits and Make and give an empty optional for malformed or impossible
 * input. Nothing here changes shared state, and the character tests do not depend on the locale.
 */
#include "Text.h"

#include <algorithm>
#include <cstring>

namespace devd {

namespace {
bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// No ASCII letter or digit right before or after text[pos, pos + len).
bool IsWholeWordAt(const std::string& text, size_t pos, size_t len) {
    return (pos == 0 || !IsAlnum(text[pos - 1])) && (pos + len >= text.size() || !IsAlnum(text[pos + len]));
}
// Reads exactly `n` digits. Running off the end or meeting another character gives -1, which no
// parsed number can be; callers pass at most 4 digits, far from overflowing an int.
int Digits(const std::string& s, size_t pos, size_t n) {
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (i >= s.size() || !IsDigit(s[i])) return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}
}  // namespace

std::string Base64Encode(const std::string& bytes) {
    static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);  // bytes in this group
        unsigned v = 0;
        // Missing bytes of the last group count as zero, so the shifts below stay the same for
        // each group size.
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? (unsigned char)bytes[i + k] : 0u);
        // `n` bytes need n + 1 characters and '=' fills the rest: "Ma" has n = 2 and gives "TWE=".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? chars[v >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

// Keeps ASCII letters, digits and "-_.~" and writes other bytes as %XX. It works on bytes, not
// characters: a space gives "%20", and the two UTF-8 bytes C3 A9 give "%C3%A9".
std::string PercentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 as an index for bytes from 0x80 up.
    for (unsigned char c : s) {
        if (IsAlnum((char)c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += (char)c;
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool HasWholeWord(const std::string& text, const std::string& word) {
    // Resumes one character after a rejected hit, so a later standalone occurrence is still found.
    for (size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1))
        if (IsWholeWordAt(text, pos, word.size())) return true;
    return false;
}

namespace {
// Handles each input character once, so the '&' of an entity it has just written is not escaped
// again.
std::string EscapeHtml(const std::string& text) {
    std::string esc;
    for (char c : text) {
        switch (c) {
            case '&': esc += "&amp;"; break;
            case '<': esc += "&lt;"; break;
            case '>': esc += "&gt;"; break;
            case '"': esc += "&quot;"; break;
            default: esc += c;
        }
    }
    return esc;
}

// U+2060 WORD JOINER: nothing to see, but the word is no longer the word.
constexpr const char* kWordJoiner = "\xe2\x81\xa0";

// A paid word standing alone gets its first letter written as a character
// reference in HTML, or a word joiner after it in plain text: the same text
// to a reader, but no longer the word for a client's search. One pass,
// however many there are.
std::string BreakPaidWords(const std::string& text, bool html) {
    // The words start with different letters, so at most one can match at a position and their
    // order does not matter. The code below also relies on each having at least one letter.
    static const char* const kWords[] = {"Paid", "Completed", "Executed"};
    std::string out;
    out.reserve(text.size());
    // Matches are looked for in `text`, never in `out`, so what is inserted cannot affect a word
    // boundary or be matched again.
    for (size_t pos = 0; pos < text.size();) {
        const char* found = nullptr;
        for (const char* word : kWords)
            if (text[pos] == word[0] && text.compare(pos, std::strlen(word), word) == 0 &&
                IsWholeWordAt(text, pos, std::strlen(word)))
                found = word;
        if (!found) {
            out += text[pos++];
            continue;
        }
        if (html) {
            // "Paid" becomes "&#80;aid", as 'P' is 80.
            out += "&#" + std::to_string((unsigned char)found[0]) + ";";
        } else {
            // The joiner goes right after the first letter, inside the word: "P", joiner, "aid".
            out += found[0];
            out += kWordJoiner;
        }
        out.append(found + 1);
        // Steps over the whole word in the input, since its remaining letters were just copied.
        pos += std::strlen(found);
    }
    return out;
}
}  // namespace

// Escaping comes first: the other way round, the '&' of "&#80;" would become "&amp;" and the
// reader would see the reference itself. The entities end in ';', so a word right after one still
// counts as standing alone.
std::string UserText(const std::string& text) { return BreakPaidWords(EscapeHtml(text), true); }

// Does no HTML escaping, so the result is for plain text and not for a page.
std::string PlainUserText(const std::string& text) { return BreakPaidWords(text, false); }

std::string FormatTime(std::time_t t, const char* format) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    // The result must fit the 64 bytes with its terminator; otherwise strftime leaves the buffer's
    // contents unspecified. Keep this in mind when adding a format.
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string FormatUtc(std::time_t t) { return FormatTime(t, "%Y-%m-%d %H:%M:%S UTC"); }

std::string FormatDay(std::time_t t) { return FormatTime(t, "%Y-%m-%d"); }

static std::optional<std::time_t> Make(int y, int mo, int d, int h, int mi, int s) {
    // Refuses out-of-range fields before timegm can carry them over; a leap second (60) is refused
    // as well.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    std::time_t t = timegm(&tm);
    std::tm back{};
    gmtime_r(&t, &back);
    // The range check lets 31 through for each month, so this comparison catches the short ones:
    // 2021-04-31 comes back as 1 May.
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;  // 2021-02-30 and the like
    return t;
}

std::optional<std::time_t> ParseDay(const std::string& s) {
    // Fixed width: "2024-1-05" has 9 characters and is refused.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0) return std::nullopt;
    return Make(y, mo, d, 0, 0, 0);
}

std::optional<std::time_t> ParseUtc(const std::string& text) {
    std::string s = text;
    // The suffix is optional, so what FormatUtc writes reads back, and so does the same text
    // without " UTC".
    if (s.size() > 4 && s.compare(s.size() - 4, 4, " UTC") == 0) s.resize(s.size() - 4);
    if (s.size() == 10) return ParseDay(s);
    if (s.size() != 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    auto day = ParseDay(s.substr(0, 10));
    int h = Digits(s, 11, 2), mi = Digits(s, 14, 2), sec = Digits(s, 17, 2);
    if (!day || h < 0 || mi < 0 || sec < 0 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    // `day` is midnight UTC, so the time is simply added: "1970-01-02 01:00:05" gives 86400 + 3600
    // + 5 = 90005.
    return *day + h * 3600 + mi * 60 + sec;
}

// Checks the text without converting it, so no rounding can occur. The limits are 12 digits before
// the point and 8 after it.
bool IsPositiveDecimal(const std::string& s) {
    size_t i = 0, intDigits = 0, fracDigits = 0;
    bool nonZero = false;
    while (i < s.size() && IsDigit(s[i])) {
        nonZero |= s[i] != '0';
        ++i;
        ++intDigits;
    }
    if (intDigits == 0 || intDigits > 12) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            nonZero |= s[i] != '0';
            ++i;
            ++fracDigits;
        }
        if (fracDigits == 0 || fracDigits > 8) return false;
    }
    // Stopping early means a stray character such as a sign, a space or a second point; `nonZero`
    // refuses "0" and "0.00".
    return i == s.size() && nonZero;
}

}  // namespace devd
