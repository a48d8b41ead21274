// The columns a text takes on a terminal, and where to cut it to fit.
#include "TextWidth.h"

#include <gtest/gtest.h>

namespace {

const std::string kWide = "\xe6\xbc\xa2";         // CJK: two columns
const std::string kAcute = "\xcc\x81";            // a combining mark: none
const std::string kEmoji = "\xf0\x9f\x98\x80";    // two
const std::string kJoiner = "\xe2\x80\x8d";        // none

TEST(TextWidth, ColumnsOfATerminal) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {kWide + kWide, 4},
        {"e" + kAcute, 1},
        {"\xff\xfe", 2},  // not UTF-8: one replacement character each
        {"\xd0\x9f\xd1\x80", 2},
        {kEmoji + kJoiner + kEmoji, 4},
    };
    for (const auto& [text, columns] : cases) EXPECT_EQ(TextWidth(text), columns) << text;
}

TEST(TextWidth, FittingLengthCutsBetweenCharacters) {
    const std::tuple<std::string, std::size_t, std::size_t> cases[] = {
        {"abc", 2, 2},
        {"abc", 5, 3},
        {kWide + kWide, 3, 3},   // the second wide one does not fit
        {kWide + kWide, 1, 0},
        {"e" + kAcute + "x", 1, 3},  // the mark stays with its letter
        {"a\xff" "b", 2, 2},
        {"", 4, 0},
    };
    for (const auto& [text, columns, bytes] : cases) EXPECT_EQ(FittingLength(text, columns), bytes) << text;
}

}  // namespace
