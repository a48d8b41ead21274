#include "Utf8.h"

namespace {

// The bytes that may follow a lead byte: how many, and the range of the first
// one (the later ones are always 0x80..0xBF).
struct Lead {
    bool starts;  // false for a byte that cannot begin a sequence
    std::size_t follow;
    unsigned char low, high;
};

Lead LeadOf(unsigned char b) {
    if (b < 0x80) return {true, 0, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {true, 1, 0x80, 0xBF};
    if (b == 0xE0) return {true, 2, 0xA0, 0xBF};
    if (b == 0xED) return {true, 2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {true, 2, 0x80, 0xBF};
    if (b == 0xF0) return {true, 3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {true, 3, 0x80, 0xBF};
    if (b == 0xF4) return {true, 3, 0x80, 0x8F};
    return {false, 0, 0, 0};
}

enum class Check { kValid, kBadByte, kCutOff };

// Checks the sequence at pos; length is its length when valid, else where the
// first bad byte stands.
Check CheckSequence(std::string_view text, std::size_t pos, std::size_t& length) {
    const Lead lead = LeadOf(static_cast<unsigned char>(text[pos]));
    if (!lead.starts) {
        length = 0;
        return Check::kBadByte;
    }
    for (std::size_t k = 1; k <= lead.follow; ++k) {
        if (pos + k >= text.size()) return Check::kCutOff;
        const auto b = static_cast<unsigned char>(text[pos + k]);
        const unsigned char low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xBF;
        if (b < low || b > high) {
            length = k;
            return Check::kBadByte;
        }
    }
    length = lead.follow + 1;
    return Check::kValid;
}

std::string Hex(unsigned char b) {
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    std::size_t length = 0;
    return CheckSequence(text, pos, length) == Check::kValid ? length : 0;
}

std::size_t Utf8InvalidLength(std::string_view text, std::size_t pos) {
    std::size_t length = 0;
    switch (CheckSequence(text, pos, length)) {
        case Check::kBadByte: return length == 0 ? 1 : length;
        case Check::kCutOff: return text.size() - pos;
        case Check::kValid: break;
    }
    return 0;
}

std::string Utf8Fault(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 0;
        switch (CheckSequence(text, pos, length)) {
            case Check::kValid: pos += length; break;
            case Check::kBadByte:
                return "invalid UTF-8 byte at index " + std::to_string(pos + length) + ": " +
                       Hex(static_cast<unsigned char>(text[pos + length]));
            case Check::kCutOff:
                return "incomplete UTF-8 string; last byte: " + Hex(static_cast<unsigned char>(text.back()));
        }
    }
    return {};
}

void AppendUtf8(std::uint32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
        return;
    }
    // The lead byte's marker and the number of continuation bytes.
    const int follow = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
    const unsigned lead = follow == 1 ? 0xC0 : follow == 2 ? 0xE0 : 0xF0;
    out += static_cast<char>(lead | (codePoint >> (6 * follow)));
    for (int k = follow - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((codePoint >> (6 * k)) & 0x3F));
}

std::uint32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1) return lead;
    // The lead byte keeps 7 - length bits; each later byte 6.
    std::uint32_t c = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[pos + k]) & 0x3Fu);
    return c;
}

namespace {

// How many bytes a sequence that this byte leads may take: 1 for ASCII and
// for bytes that lead none.
std::size_t LeadLength(unsigned char b) {
    const Lead lead = LeadOf(b);
    return lead.starts ? lead.follow + 1 : 1;
}

}  // namespace

std::size_t WholeSequencesEnd(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= kLongestUtf8Sequence && back <= size; ++back) {
        const auto b = static_cast<unsigned char>(text[size - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        return LeadLength(b) > back ? size - back : size;
    }
    return size;
}
