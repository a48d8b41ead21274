/*
 * Runs one table of byte strings through both UTF-8 helpers. The fault text is compared with what
 * the JSON library throws for the same bytes, so a library that words it differently fails the
 * test; the sequence length is compared with the table.
 */
#include "Utf8.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// The JSON library's own wording of the fault, without its tag; "" when it
// writes the text.
std::string LibraryFault(const std::string& text) {
    try {
        // Building the value does not check the text; dump does, and throws on malformed UTF-8.
        static_cast<void>(nlohmann::json(text).dump());
        return "";
    } catch (const nlohmann::json::type_error& e) {
        const std::string what = e.what();
        // The tag ends at the first "] ", and the 2 skips those two characters.
        return what.substr(what.find("] ") + 2);
    }
}

struct Case {
    const char* name;
    std::string text;
    // 0 when no well-formed sequence starts there; a fault further on does not matter, so "ok\xff"
    // gives 1.
    std::size_t firstLength;  // of the sequence at 0
};

const Case kCases[] = {
    {"ASCII", "abc", 1},
    {"two bytes", "\xd0\xb4", 2},
    {"three bytes", "\xe2\x82\xac!", 3},
    {"four bytes", "\xf0\x9f\x98\x80", 4},
    {"C1 control is well-formed", "\xc2\x9b", 2},
    {"stray continuation", "\x80", 0},
    {"overlong", "\xc0\xaf", 0},
    {"overlong three", "\xe0\x80\xaf", 0},
    {"surrogate", "\xed\xa0\x80", 0},
    {"above U+10FFFF", "\xf4\x90\x80\x80", 0},
    {"bad second byte", "\xc3(", 0},
    {"cut off", "\xe2\x82", 0},
    {"bad byte later", "ok\xff", 1},
    {"cut off later", "ok\xf0\x9f\x98", 1},
};

TEST(Utf8, FaultsAreWordedAsTheJsonLibraryWordsThem) {
    for (const Case& c : kCases) EXPECT_EQ(Utf8Fault(c.text), LibraryFault(c.text)) << c.name;
}

TEST(Utf8, SequenceLengthAtTheStart) {
    for (const Case& c : kCases) EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.firstLength) << c.name;
}

}  // namespace
