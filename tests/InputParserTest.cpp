/*
 * Checks how command-line tokens are looked up, with parsers built from token lists. Option
 * lookups see every token, word lookups skip message text, and GetVal joins the short and long
 * spelling of one option. A missing value comes back as an empty string, so it takes
 * cmdOptionExists to tell an absent option from an empty one.
 */
#include <gtest/gtest.h>

#include "Args.h"

namespace {

using Args = std::vector<std::string>;

struct LookupCase {
    Args args;
    std::string option;
    std::string value;  // getCmdOption
    bool exists;        // cmdOptionExists
};

// The value is simply the next token, even one that looks like an option, and a last token has the
// value "". "--info=1" is one token and does not match "--info".
const LookupCase kLookups[] = {
    {{"--address", "--debug"}, "--address", "--debug", true},
    {{"--address", "--debug"}, "--debug", "", true},
    {{"-f", "n", "-f", "p"}, "-f", "n", true},
    {{"status", "--address"}, "--address", "", true},
    {{"--address", ""}, "--address", "", true},
    {{"--address", ""}, "", "", true},
    {{}, "--debug", "", false},
    {{"--Debug"}, "--debug", "", false},
    {{"--info=1"}, "--info", "", false},
    {{"-f"}, "-", "", false},
    {{"-a", "-a", "x"}, "-a", "-a", true},
};

TEST(InputParser, LookupsAreExactAndTakeTheFirstOccurrence) {
    for (const auto& c : kLookups) {
        const InputParser parser = ParserOf(c.args);
        SCOPED_TRACE(c.option);
        EXPECT_EQ(parser.getCmdOption(c.option), c.value);
        EXPECT_EQ(parser.cmdOptionExists(c.option), c.exists);
    }
}

TEST(InputParser, LastTokenAndEmptyList) {
    EXPECT_EQ(ParserOf({"deal", "status", "X"}).getLast(), "X");
    EXPECT_EQ(ParserOf({}).getLast(), "");
}

TEST(InputParser, AssignmentCopiesTheTokens) {
    InputParser copy;
    EXPECT_FALSE(copy.cmdOptionExists("deal"));
    // The source is a temporary, gone by the next line, so the copy must not depend on it.
    copy = ParserOf({"deal", "-m", "x"});
    EXPECT_EQ(copy.getCmdOption("-m"), "x");
}

struct WordCase {
    Args args;
    std::string word;
    bool exists;
};

// The token after the first "-m" and after the first "--message" is message
// text, never a routing word; options are still read as usual.
const WordCase kWords[] = {
    {{"deal", "negative", "-m", "complete", "X"}, "complete", false},
    {{"deal", "negative", "-m", "complete", "X"}, "negative", true},
    {{"deal", "cancel", "--message", "--help", "X"}, "--help", false},
    {{"deal", "-m", "a", "-m", "complete"}, "complete", true},
    {{"deal", "-m", "--message", "--version"}, "--version", false},
    {{"deal", "-m", "--message", "--version"}, "--message", false},
    {{"complete", "-m", "x"}, "complete", true},
    {{"deal", "-m"}, "-m", true},
};

// In "deal -m --message --version" the first -m hides "--message", yet that token still hides
// "--version" after it.
TEST(InputParser, WordsSkipTheMessageText) {
    for (const auto& c : kWords) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ParserOf(c.args).cmdWordExists(c.word), c.exists);
    }
}

struct GetValCase {
    Args args;
    std::string value;
};

// The long spelling wins wherever it stands, but an empty value for it, as in the row with --at
// "", falls back to the short one, giving "x".
const GetValCase kGetVal[] = {
    {{"-a", "x", "--at", "y"}, "y"},
    {{"--at", "y", "-a", "x"}, "y"},
    {{"-a", "x", "--at"}, "x"},
    {{"-a"}, ""},
    {{"-a", "--seller", "bob"}, "--seller"},
    {{"-a", "x", "-a", "z"}, "x"},
    {{"-a", "x", "--at", ""}, "x"},
    {{}, ""},
};

TEST(InputParser, GetValLetsTheLongSpellingWin) {
    for (const auto& c : kGetVal) EXPECT_EQ(GetVal(ParserOf(c.args), "-a", "--at"), c.value);
}

}  // namespace
