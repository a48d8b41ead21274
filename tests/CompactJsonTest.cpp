// The compact copy of a JSON text: the library's own form, but for numbers
// and repeated names, which stay as written; and the same texts refused.
#include "CompactJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Outcome.h"

namespace {

// Both copying tests run over the same rows: text goes in, compact is the expected copy, and name
// labels the row when an expectation fails.
struct CopyCase {
    const char* name;
    std::string text;
    std::string compact;
};

const CopyCase kCopies[] = {
    {"white space goes", " {\n\t\"a\" : [ 1 , true , null ] ,\r\"b\":{ } } ", R"({"a":[1,true,null],"b":{}})"},
    {"escapes as the library writes them", R"(["\/\"\\\b\f\n\r\t\u0001\u001F\u007f\u00e9\ud83d\ude00"])",
     "[\"/\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xc3\xa9\xf0\x9f\x98\x80\"]"},
    {"UTF-8 kept", "[\"\xd0\x9f\xd1\x80\xd0\xb8 \xe2\x9c\x93\"]", "[\"\xd0\x9f\xd1\x80\xd0\xb8 \xe2\x9c\x93\"]"},
    {"members in their order, repeated names too", R"({"b":1,"a":2,"b":3})", R"({"b":1,"a":2,"b":3})"},
    {"numbers as written", "[1E5, -0, 1.50, 12345678901234567890123, 1e-400]",
     "[1E5,-0,1.50,12345678901234567890123,1e-400]"},
    {"a byte order mark", "\xef\xbb\xbf[1]", "[1]"},
    {"a NUL after the value ends the text", std::string("[1] \0 garbage", 13), "[1]"},
    {"right after a number", std::string("1\0", 2), "1"},
    {"a second NUL after the first", std::string("\"a\" \0 \0", 7), "\"a\""},
};

TEST(CompactJson, CopiesInTheLibrarysForm) {
    for (const CopyCase& c : kCopies) {
        std::string out;
        AppendCompact(c.text, out);
        EXPECT_EQ(out, c.compact) << c.name;
    }
}

// Written over itself, a text that is no object becomes the same copy; an
// object, whose payloads a line rewrites, is left as it is.
TEST(CompactJson, CopiesOverItselfTheSame) {
    for (const CopyCase& c : kCopies) {
        std::string text = c.text;
        // Taken from the expected copy, not the text, which may open with white space or a byte
        // order mark. The index needs every row's compact to be non-empty.
        const bool isObject = c.compact[0] == '{';
        EXPECT_EQ(CompactInPlace(text), !isObject) << c.name;
        EXPECT_EQ(text, isObject ? c.text : c.compact) << c.name;
    }
}

// 1e400 is refused because it overflows a double, while 1e-400 in the table above is copied. The
// surrogate rows cover a lone high half, a lone low half and a high half followed by an ordinary
// character; \xc0\xaf is an overlong UTF-8 form.
const std::string kRefused[] = {
    "",
    "[1,]",
    "{\"a\" 1}",
    "01",
    "1.",
    ".5",
    "+1",
    "-",
    "1e",
    "1e400",
    "-1E+999",
    "tru",
    "nul",
    "[1] x",
    "\"\\x\"",
    "\"\\u12\"",
    "\"\\ud800\"",
    "\"\\udc00\"",
    "\"\\ud800\\u0041\"",
    "\"a\nb\"",
    "\"\xff\"",
    "\"\xc0\xaf\"",
    "\xef\xbb[1]",
    "{\"a\":1",
    "[\"a",
    // A NUL byte anywhere but after the value.
    std::string("[1\0]", 4),
    std::string("\0", 1),
    std::string(" \0", 2),
    std::string("\xef\xbb\xbf\0", 4),
    std::string("tr\0ue", 5),
    std::string("\"a\0\"", 4),
    std::string("{\"a\"\0:1}", 8),
};

TEST(CompactJson, RefusesWhatTheLibraryRefuses) {
    for (const std::string& text : kRefused) {
        // Checks the row itself: a text the library accepts does not belong in this table.
        EXPECT_FALSE(nlohmann::json::accept(text)) << text;
        std::string out;
        try {
            AppendCompact(text, out);
            // Reached only if nothing was thrown; it records the failure and lets the loop go on
            // to the next row.
            ADD_FAILURE() << "copied: " << text;
        } catch (const Failure& e) { EXPECT_STREQ(e.what(), "Invalid response from the server: not JSON") << text; }
    }
}

TEST(CompactJson, RefusesNestingAsTheRepliesDo) {
    std::string out;
    // The deepest nesting still copied, 512 arrays. It stands outside the try, so a throw here
    // fails the test. The brackets balance in both texts, leaving depth as the only ground for
    // refusal at 513.
    AppendCompact(std::string(512, '[') + std::string(512, ']'), out);
    try {
        AppendCompact(std::string(513, '[') + std::string(513, ']'), out);
        ADD_FAILURE() << "copied";
    } catch (const Failure& e) { EXPECT_STREQ(e.what(), "Invalid response from the server: nested too deeply"); }
}

// Only a top-level object's text "payload" becomes what the caller makes of
// it, written escaped; the text it is given has its escapes undone.
TEST(CompactJson, PayloadOfTheTopLevelObject) {
    std::string seen;
    // Logs each text it is given, then appends a quote, a line break and an invalid UTF-8 byte, so
    // the result shows whether its output is escaped afterwards.
    const auto upper = [&](std::string_view text, std::string& out) {
        seen += std::string(text) + "|";
        out += std::string(text) + "\"\n\xff";
    };
    std::string out;
    AppendCompact(R"({"payload":"a\/b","x":{"payload":"c"},"pay\u006coad":"d","payload":1})", out, upper);
    EXPECT_EQ(out, "{\"payload\":\"a/b\\\"\\n\xef\xbf\xbd\",\"x\":{\"payload\":\"c\"},\"payload\":\"d\\\"\\n\xef\xbf\xbd\","
                   "\"payload\":1}");
    // Two calls only: the nested "c" and the number 1 never reach the callback.
    EXPECT_EQ(seen, "a/b|d|");
}

struct ElementsCase {
    const char* name;
    std::string text;
    std::vector<std::size_t> places;
    std::string line;
};

// Places count from zero: {2, 0, 2} of [1,2,3] gives [3,1,3].
const ElementsCase kElements[] = {
    {"some, in order", R"([ {"a":1} , 2 , "three" , [4] ])", {0, 2}, R"([{"a":1},"three"])"},
    {"in the order asked, repeats kept", "[1,2,3]", {2, 0, 2}, "[3,1,3]"},
    {"none of a list", "[1,2]", {}, "[]"},
    {"none of null", "null", {}, "[]"},
};

TEST(CompactJson, ElementsAtPlaces) {
    for (const ElementsCase& c : kElements) {
        std::string out;
        AppendCompactElements(c.text, c.places, out);
        EXPECT_EQ(out, c.line) << c.name;
    }
    // A place past the end, a text that is no list, and a syntax error after the element asked
    // for: the rest of the list is still checked.
    for (const auto& [text, places] :
         std::vector<std::pair<std::string, std::vector<std::size_t>>>{{"[1]", {1}}, {"{}", {0}}, {"[1,]", {0}}}) {
        std::string out;
        EXPECT_THROW(AppendCompactElements(text, places, out), Failure) << text;
    }
}

}  // namespace
