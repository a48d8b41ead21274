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
    copy = ParserOf({"deal", "-m", "x"});
    EXPECT_EQ(copy.allTokens(), (Args{"deal", "-m", "x"}));
}

}  // namespace
