/*
 * Decodes base64 in two passes. The first measures the leading run of bytes that the table maps to
 * 6-bit values; the second turns that run into bytes, four characters into three, and so needs no
 * further checks. The table is built on first use and shared by later calls.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace {

const std::string base64_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Lies outside the values 0..63, so it cannot be taken for a decoded character.
constexpr std::uint8_t kNotInAlphabet = 0xFF;

// Byte -> 6-bit value, built once from the alphabet.
const std::array<std::uint8_t, 256>& DecodeTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        t.fill(kNotInAlphabet);
        for (std::size_t i = 0; i < base64_chars.size(); ++i)
            t[static_cast<unsigned char>(base64_chars[i])] = static_cast<std::uint8_t>(i);
        return t;
    }();
    return table;
}

}  // namespace

std::string base64_decode(const std::string& encoded_string) {
    const auto& table = DecodeTable();
    const auto* in = reinterpret_cast<const unsigned char*>(encoded_string.data());
    const std::size_t size = encoded_string.size();

    std::size_t valid = 0;  // "=" is outside the table too, so it stops the scan
    while (valid < size && table[in[valid]] != kNotInAlphabet) ++valid;

    std::string out;
    // Room for the whole groups and the two bytes that a partial group can add; the last resize
    // cuts it to what was written. Six characters reserve 3 + 2 = 5 bytes and fill 4.
    out.resize(valid / 4 * 3 + 2);
    char* o = &out[0];
    std::size_t i = 0;
    for (; i + 4 <= valid; i += 4) {
        std::uint32_t v = (std::uint32_t{table[in[i]]} << 18) | (std::uint32_t{table[in[i + 1]]} << 12) |
                          (std::uint32_t{table[in[i + 2]]} << 6) | table[in[i + 3]];
        *o++ = static_cast<char>(v >> 16);
        *o++ = static_cast<char>(v >> 8);
        *o++ = static_cast<char>(v);
    }
    const std::size_t rest = valid - i;  // a final group of 1 to 3 characters
    // A single character left over holds 6 bits, less than a byte, and is dropped. Two give one
    // byte and three give two: "QUI" becomes "AB".
    if (rest >= 2) {
        std::uint32_t v = (std::uint32_t{table[in[i]]} << 18) | (std::uint32_t{table[in[i + 1]]} << 12);
        if (rest == 3) v |= std::uint32_t{table[in[i + 2]]} << 6;
        *o++ = static_cast<char>(v >> 16);
        if (rest == 3) *o++ = static_cast<char>(v >> 8);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}
