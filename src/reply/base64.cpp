#include "base64.h"

#include <array>
#include <cstdint>

#include "Base64Wide.h"

namespace {

const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A byte outside the alphabet sets bits above the 24 that four characters
// fill, so one test tells whether a whole group is in the alphabet.
constexpr std::uint32_t kNotInAlphabet = 0xFF000000u;

// Characters decoded into each part of the room that base64_decode takes.
constexpr std::size_t kRoomPart = 1 << 16;

// For each place in a group of four: byte -> its 6-bit value already shifted
// to that place, built once from the alphabet.
using Table = std::array<std::uint32_t, 256>;
const std::array<Table, 4>& DecodeTables() {
    static const std::array<Table, 4> tables = [] {
        std::array<Table, 4> t;
        for (int place = 0; place < 4; ++place) {
            t[place].fill(kNotInAlphabet);
            for (std::size_t i = 0; i < base64_chars.size(); ++i)
                t[place][static_cast<unsigned char>(base64_chars[i])] = std::uint32_t(i) << (18 - 6 * place);
        }
        return t;
    }();
    return tables;
}

}  // namespace

std::string base64_decode(const std::string& encoded_string) { return base64_decode(std::string_view(encoded_string)); }

std::string base64_decode(std::string_view encoded) {
    std::string out;
    base64_decode(encoded, out);
    return out;
}

// The room is taken in parts, each filled while it is still in the cache:
// one resize of the whole would write a large text twice.
void base64_decode(std::string_view encoded, std::string& out) {
    out.reserve(out.size() + encoded.size() / 4 * 3 + 2);
    base64_decode_in_parts(encoded, kRoomPart, out, [] {});
}

std::size_t base64_decode(std::string_view encoded, char* out) {
    const std::size_t read = Base64WideBlocks(reinterpret_cast<const unsigned char*>(encoded.data()),
                                              encoded.size(), out);
    return read / 4 * 3 + base64_decode_by_table(encoded.substr(read), out + read / 4 * 3);
}

std::size_t base64_decode_by_table(std::string_view encoded, char* out) {
    const auto& t = DecodeTables();
    const auto* in = reinterpret_cast<const unsigned char*>(encoded.data());
    const std::size_t size = encoded.size();
    char* o = out;
    std::size_t i = 0;
    // Whole groups up to the first one holding "=" or another byte outside
    // the alphabet; one pass, no separate scan for the end. A group is read
    // whole before its bytes are written over it.
    for (; i + 4 <= size; i += 4) {
        const std::uint32_t v = t[0][in[i]] | t[1][in[i + 1]] | t[2][in[i + 2]] | t[3][in[i + 3]];
        if (v & kNotInAlphabet) break;
        o[0] = static_cast<char>(v >> 16);
        o[1] = static_cast<char>(v >> 8);
        o[2] = static_cast<char>(v);
        o += 3;
    }
    // A final group of 1 to 3 characters: those before the stop, if any.
    std::uint32_t v = 0;
    std::size_t rest = 0;
    for (; rest < 3 && i + rest < size && !(t[rest][in[i + rest]] & kNotInAlphabet); ++rest) v |= t[rest][in[i + rest]];
    if (rest >= 2) *o++ = static_cast<char>(v >> 16);
    if (rest == 3) *o++ = static_cast<char>(v >> 8);
    return static_cast<std::size_t>(o - out);
}

// A part decoded short of its whole groups held the stop: nothing after it
// counts.
void base64_decode_in_parts(std::string_view encoded, std::size_t partSize, std::string& held,
                            const std::function<void()>& take) {
    for (std::size_t at = 0; at < encoded.size(); at += partSize) {
        const std::string_view part = encoded.substr(at, partSize);
        const std::size_t kept = held.size();
        held.resize(kept + part.size() / 4 * 3 + 2);
        const std::size_t size = base64_decode(part, &held[kept]);
        held.resize(kept + size);
        if (size > 0) take();
        if (size < part.size() / 4 * 3 || part.size() % 4 != 0) return;
    }
}
