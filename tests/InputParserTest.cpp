/*
 * Checks the token list behind a command line, with its last token and its copying, and the rule
 * that picks one value from an option's several spellings.
 */
#include <gtest/gtest.h>

#include "Args.h"

namespace {

using Args = std::vector<std::string>;

TEST(InputParser, LastTokenAndEmptyList) {
    EXPECT_EQ(ParserOf({"deal", "status", "X"}).getLast(), "X");
    EXPECT_EQ(ParserOf({}).getLast(), "");
}

TEST(InputParser, AssignmentCopiesTheTokens) {
    InputParser copy;
    EXPECT_TRUE(copy.allTokens().empty());
    // The right side is a temporary, so the copy has to hold its own tokens after this statement.
    copy = ParserOf({"deal", "-m", "x"});
    EXPECT_EQ(copy.allTokens(), (Args{"deal", "-m", "x"}));
}

struct WinningCase {
    // std::nullopt marks a spelling that was not given.
    std::vector<std::optional<std::string>> values;  // of each spelling, short to long
    std::string value;
};

// A later spelling wins; an empty value counts as none.
const WinningCase kWinning[] = {
    {{"x", "y"}, "y"},
    {{"x", std::nullopt}, "x"},
    {{"x", ""}, "x"},
    {{std::nullopt, std::nullopt}, ""},
    {{"", ""}, ""},
    {{"x", std::nullopt, "z"}, "z"},
    {{}, ""},
};

TEST(InputParser, WinningValueIsTheLastSpellingsGiven) {
    for (const auto& c : kWinning) EXPECT_EQ(WinningValue(c.values), c.value);
}

}  // namespace
