/*
 * Turns bytes and user text into forms fit for Base64 and HTML, and converts between UTC text and
 * time_t. Character tests cover ASCII and ignore the locale. ParseUtc hands its date to ParseDay,
 * which reads fixed positions with Digits and lets Make check the calendar; a failure at any of
 * these steps comes back as an empty optional.
 */
#include "Text.h"

#include <cstring>

namespace devd {

namespace {
bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for a non-digit or for a range that runs past the end. A parsed value cannot be
// negative, so callers test for < 0.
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
    // Four characters per group of three bytes, rounded up: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap for inputs of 0 or
    // 1 byte.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += chars[v >> 18 & 63];
        out += chars[v >> 12 & 63];
        out += chars[v >> 6 & 63];
        out += chars[v & 63];
    }
    if (i + 1 == bytes.size()) {
        // One byte left over: its 8 bits fill two characters, the last padded with zero bits, so
        // "M" gives "TQ==".
        unsigned v = (unsigned char)bytes[i] << 16;
        out += chars[v >> 18 & 63];
        out += chars[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += chars[v >> 18 & 63];
        out += chars[v >> 12 & 63];
        out += chars[v >> 6 & 63];
        out += '=';
    }
    return out;
}

bool HasWholeWord(const std::string& text, const std::string& word) {
    // A hit inside a longer word does not end the search: in "unpaid paid" the first "paid"
    // follows an 'n', and the second one matches.
    for (size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1)) {
        bool before = pos == 0 || !IsAlnum(text[pos - 1]);
        size_t end = pos + word.size();
        bool after = end >= text.size() || !IsAlnum(text[end]);
        if (before && after) return true;
    }
    return false;
}

std::string UserText(const std::string& text) {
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
    // A paid word standing alone gets its first letter written as a character
    // reference: the same text in HTML, but no longer the word for a client's search.
    for (const char* word : {"Paid", "Completed", "Executed"}) {
        const size_t len = std::strlen(word);
        for (size_t pos = esc.find(word); pos != std::string::npos; pos = esc.find(word, pos + 1)) {
            bool before = pos == 0 || !IsAlnum(esc[pos - 1]);
            bool after = pos + len >= esc.size() || !IsAlnum(esc[pos + len]);
            if (before && after) {
                // 'P' is 80, so "Paid" becomes "&#80;aid". This has to follow the escaping above,
                // which would otherwise turn the '&' of the reference into "&amp;".
                std::string ref = "&#" + std::to_string((unsigned char)esc[pos]) + ";";
                esc.replace(pos, 1, ref);
                // The text has grown, so `pos` moves past the reference before the search goes on.
                pos += ref.size();
            }
        }
    }
    return esc;
}

std::string FormatUtc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

std::string FormatDay(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

static std::optional<std::time_t> Make(int y, int mo, int d, int h, int mi, int s) {
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm carries an impossible day into the next month: 2021-02-30 becomes 2 March, and
    // converting back then shows a day other than the one given.
    std::time_t t = timegm(&tm);
    std::tm back{};
    gmtime_r(&t, &back);
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;  // 2021-02-30 and the like
    return t;
}

std::optional<std::time_t> ParseDay(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0) return std::nullopt;
    return Make(y, mo, d, 0, 0, 0);
}

std::optional<std::time_t> ParseUtc(const std::string& text) {
    std::string s = text;
    if (s.size() > 4 && s.compare(s.size() - 4, 4, " UTC") == 0) s.resize(s.size() - 4);
    // A date alone means midnight UTC.
    if (s.size() == 10) return ParseDay(s);
    if (s.size() != 19 || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    auto day = ParseDay(s.substr(0, 10));
    int h = Digits(s, 11, 2), mi = Digits(s, 14, 2), sec = Digits(s, 17, 2);
    if (!day || h < 0 || mi < 0 || sec < 0 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    return *day + h * 3600 + mi * 60 + sec;
}

// Needs 1 to 12 integer digits, leading zeros included, and after a point 1 to 8 more.
// "0.00000001" passes; "0.0", ".5", "5." and "+1" do not.
bool IsPositiveDecimal(const std::string& s) {
    size_t i = 0, intDigits = 0, fracDigits = 0;
    bool nonZero = false;
    while (i < s.size() && IsDigit(s[i])) { nonZero |= s[i] != '0'; ++i; ++intDigits; }
    if (intDigits == 0 || intDigits > 12) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) { nonZero |= s[i] != '0'; ++i; ++fracDigits; }
        if (fracDigits == 0 || fracDigits > 8) return false;
    }
    return i == s.size() && nonZero;
}

}  // namespace devd
