#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlainBytes.h"

namespace {

constexpr std::size_t kBlock = 16;

// Text in a buffer of exactly its size, so that a read past its end is one
// that AddressSanitizer sees.
class Exact {
public:
    explicit Exact(const std::string& text) : size_(text.size()), bytes_(new char[text.size() + !text.size()]) {
        text.copy(bytes_.get(), size_);
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> bytes_;
};

// Both ways agree from every starting place.
void ExpectSameEnds(const std::string& text) {
    const Exact exact(text);
    for (std::size_t from = 0; from <= text.size(); ++from)
        ASSERT_EQ(PlainBytesEnd(exact.view(), from), PlainBytesEndByteByByte(exact.view(), from))
            << "from " << from << " in " << testing::PrintToString(text);
}

TEST(PlainBytes, EndsWhereTheFirstByteThatIsNotPlainStands) {
    const struct {
        std::string text;
        std::size_t end;
    } kCases[] = {
        {"", 0},
        {"plain text, all of it ~\x7f", 24},
        {"ab\"cd", 2},
        {"ab\\cd", 2},
        {"ab\ncd", 2},
        {std::string("ab\0cd", 5), 2},
        {"ab\x1f.", 2},
        {"abc\xc3\xa9", 3},
        {"abcdefghijklmnopqrstuvwxyz\"", 26},
        {"abcdefghijklmnop\x80", 16},
        {std::string(40, 'x') + "\xe2\x82\xac", 40},
    };
    for (const auto& c : kCases) {
        const Exact exact(c.text);
        EXPECT_EQ(PlainBytesEnd(exact.view(), 0), c.end) << testing::PrintToString(c.text);
        EXPECT_EQ(PlainBytesEndByteByByte(exact.view(), 0), c.end) << testing::PrintToString(c.text);
    }
}

// Every byte value at every place of a block, in a first or a second block,
// and in blocks that the end of the text cuts short.
TEST(PlainBytes, FastPathMatchesTheByteLoopForEveryByteAtEveryPlace) {
    for (int value = 0; value < 256; ++value)
        for (std::size_t place = 0; place < kBlock; ++place)
            for (std::size_t size : {kBlock, 2 * kBlock, 2 * kBlock + 3, kBlock + place + 1, place + 1}) {
                std::string text(size, 'a');
                text[place] = static_cast<char>(value);
                if (kBlock + place < size) text[kBlock + place] = static_cast<char>(value);
                ExpectSameEnds(text);
            }
}

// Quotes, backslashes, controls and UTF-8 sequences of each length, each
// starting at every place of a block, some of them running past it or cut
// off by the end of the text.
TEST(PlainBytes, FastPathMatchesTheByteLoopForSequencesAtEveryPlace) {
    const std::vector<std::string> kSequences = {"\"",           "\\",
                                                 "\\\"",         "\n",
                                                 "\t",           std::string(1, '\0'),
                                                 "\x7f",         "\xc3\xa9",
                                                 "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                                 "\xe2\x82",     "\x80",
                                                 "\xff",         "\xc0\xaf"};
    for (const std::string& sequence : kSequences)
        for (std::size_t place = 0; place < 2 * kBlock; ++place)
            for (std::size_t tail : {std::size_t{0}, std::size_t{1}, kBlock}) {
                const std::string text = std::string(place, 'b') + sequence + std::string(tail, 'c');
                ExpectSameEnds(text);
                ExpectSameEnds(text + text);
            }
}

}  // namespace
