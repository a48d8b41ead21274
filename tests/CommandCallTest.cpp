#include <gtest/gtest.h>

#include "CommandCall.h"
#include "Contexts.h"

namespace {

struct WinningCase {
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

// An option is looked up by any of its spellings; one the row lacks is a
// slip in the program.
TEST(CommandCall, AnySpellingFindsItsOption) {
    const CommandCall call(kPlain, "complete", "X",
                           {{{"-p", "--positive"}, {std::nullopt, std::nullopt}}, {{"-r", "--refund"}, {"30", "40"}}});
    EXPECT_FALSE(call.has("--positive"));
    EXPECT_TRUE(call.has("-r"));
    EXPECT_EQ(call.value("--refund"), "40");
    EXPECT_EQ(call.values("-r"), (std::vector<std::optional<std::string>>{"30", "40"}));
    EXPECT_EQ(call.word(), "complete");
    EXPECT_EQ(call.last(), "X");
    EXPECT_THROW(call.has("--bogus"), std::logic_error);
}

}  // namespace
