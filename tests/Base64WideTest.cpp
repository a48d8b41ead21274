#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Base64Wide.h"
#include "StandIn.h"
#include "base64.h"

namespace {

constexpr std::size_t kBlock = 32;
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Valid base64 of this size in which every character of the alphabet comes
// at places of every kind.
std::string Valid(std::size_t size) {
    std::string text(size, 'A');
    for (std::size_t i = 0; i < size; ++i) text[i] = kAlphabet[(i * 7 + i / 64) % 64];
    return text;
}

// Decoded by decode into room of exactly the size the decoders ask for (so
// that AddressSanitizer sees a write past it), or over the text itself.
template <typename Decode>
std::string Decoded(const std::string& text, bool inPlace, Decode decode) {
    const std::size_t room = text.size() / 4 * 3 + 2;
    std::unique_ptr<char[]> bytes(new char[std::max(room, text.size())]);
    text.copy(bytes.get(), text.size());
    char* out = inPlace ? bytes.get() : new char[room];
    const std::size_t size = decode(std::string_view(bytes.get(), text.size()), out);
    std::string decoded(out, size);
    if (!inPlace) delete[] out;
    return decoded;
}

void ExpectSameAsTheTable(const std::string& text) {
    for (bool inPlace : {false, true}) {
        const std::string wide = Decoded(text, inPlace, [](std::string_view in, char* out) {
            return base64_decode(in, out);
        });
        const std::string table = Decoded(text, inPlace, [](std::string_view in, char* out) {
            return base64_decode_by_table(in, out);
        });
        ASSERT_EQ(wide, table) << (inPlace ? "in place: " : "") << testing::PrintToString(text);
    }
}

// Every byte value at every place of a block, in a first or a second block,
// in blocks that the end of the text cuts short and before a whole block.
TEST(Base64Wide, MatchesTheTableForEveryByteAtEveryPlace) {
    for (int value = 0; value < 256; ++value)
        for (std::size_t place = 0; place < kBlock; ++place)
            for (std::size_t size : {kBlock, 2 * kBlock, 3 * kBlock + 5, kBlock + place + 1, place + 1}) {
                std::string text = Valid(size);
                text[place] = static_cast<char>(value);
                ExpectSameAsTheTable(text);
                if (kBlock + place < size) {
                    text[place] = Valid(size)[place];
                    text[kBlock + place] = static_cast<char>(value);
                    ExpectSameAsTheTable(text);
                }
            }
}

// Padding, and what follows it, at every place of the first blocks; the
// encodings of every length with and without their padding.
TEST(Base64Wide, MatchesTheTableOnPadding) {
    for (std::size_t place = 0; place < 3 * kBlock; ++place)
        for (const std::string pad : {"=", "==", "===", "=A", "==AAAA"}) {
            std::string text = Valid(3 * kBlock + 7);
            text.replace(place, pad.size(), pad);
            ExpectSameAsTheTable(text);
        }
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 37 + 11);
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::string encoded = Base64(bytes.substr(0, n));
        ExpectSameAsTheTable(encoded);
        ASSERT_EQ(base64_decode(encoded), bytes.substr(0, n)) << n;
        ExpectSameAsTheTable(encoded.substr(0, encoded.find('=')));
    }
}

// White space of every kind and the URL-safe alphabet stop the decoding
// where they stand, as the table does.
TEST(Base64Wide, StopsWhereTheTableStops) {
    const std::vector<std::string> kStops = {" ", "\n", "\r\n", "\t", "-", "_", std::string(1, '\0'), "\xc3\xa9"};
    for (const std::string& stop : kStops)
        for (std::size_t place = 0; place < 2 * kBlock + 1; ++place) {
            const std::string text = Valid(place) + stop + Valid(2 * kBlock);
            ExpectSameAsTheTable(text);
            ASSERT_EQ(base64_decode(text), base64_decode(Valid(place))) << testing::PrintToString(text);
        }
}

// Where the machine has AVX2 the wide path is taken, up to the block that
// holds a stop.
#if defined(__x86_64__)
TEST(Base64Wide, DecodesWholeBlocksUpToTheOneThatHoldsAStop) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this machine";
    std::string text = Valid(4 * kBlock + 9);
    std::string out(text.size(), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    EXPECT_EQ(Base64WideBlocks(in, text.size(), &out[0]), 4 * kBlock);
    text[2 * kBlock + 3] = '=';
    EXPECT_EQ(Base64WideBlocks(in, text.size(), &out[0]), 2 * kBlock);
}
#endif

}  // namespace
