// A list read as it comes, on the thread that follows the reply, sees what
// its reading once it has come sees: the same elements, members and end, or
// the same refusal, however the reply is cut into parts; and a reading
// given up half way ends.
#include <gtest/gtest.h>

#include "CompactJson.h"
#include "InParts.h"

namespace {

const std::string kNotJson = "refused: Invalid response from the server: not JSON\n";
const RecordMembers kNames{{"statustext", "deal", "comments"}, 2};

struct ListCase {
    const char* name;
    std::string text;
};

const ListCase kLists[] = {
    {"records, null and another value",
     R"([{"deal":"D1","statustext":"positive","comments":"fine"},null,{"deal":2}])"},
    {"white space, escapes and a repeated name",
     " \xef\xbb\xbf[ {\"deal\" : \"D\\u00e9\", \"deal\":\"D\\/2\"} ,\n{\"statustext\":\"\xd0\x9f\"} ] "},
    {"a byte order mark", "\xef\xbb\xbf[{\"deal\":1}]"},
    {"a NUL after the list cuts it short", std::string("[{\"deal\":1}] \0 [garbage", 23)},
    {"a NUL inside a text", std::string("[{\"deal\":\"D\0\"}]", 15)},
    {"null", "null"},
    {"an object", R"({"deal":1})"},
    {"an empty list", "[ ]"},
    {"a record cut off", R"([{"deal":"D1"},{"deal":)"},
    {"a broken escape", R"([{"deal":"\u12"}])"},
    {"a lone surrogate", R"([{"deal":"\ud800x"}])"},
    {"a literal cut off", "[tru"},
    {"a number too large for a double", "[1e999]"},
    {"a sequence cut off at the end", "[\"\xd0"},
    {"something after the list", "[1] 2"},
    {"too deep", std::string(600, '[') + std::string(600, ']')},
};

std::string ReadWhole(const std::string& text) {
    return RecordLog([&](const EachRecord& each) { return ForEachRecord(text, kNames, each); });
}

std::string ReadAsItComes(const std::string& text, const std::vector<std::size_t>& parts, bool whole = true) {
    std::string log = "never read\n";
    FollowedInParts(
        text,
        [&](ArrivingText& arriving) {
            log = RecordLog([&](const EachRecord& each) { return ForEachArrivingRecord(arriving, kNames, each); });
        },
        parts, whole);
    return log;
}

TEST(ArrivingRecords, ReadAsTheWholeTextIsReadInPartsOfEverySize) {
    for (const ListCase& c : kLists) {
        const std::string expected = ReadWhole(c.text);
        for (std::size_t part : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, c.text.size()})
            EXPECT_EQ(ReadAsItComes(c.text, {part}), expected) << c.name << ", parts of " << part;
        EXPECT_EQ(ReadAsItComes(c.text, {5, 1, 64}), expected) << c.name;
    }
}

// The comparison above would pass for two readings equally wrong: these
// hold the reading to what the text says.
TEST(ArrivingRecords, SeesEachElementWithItsMembers) {
    const std::string text = R"([{"deal":"D1","statustext":"positive"}, null ,{"comments":"x"}])";
    EXPECT_EQ(ReadAsItComes(text, {3}),
              "element 0 1-38: 27-37 as is \"positive\" 9-13 as is \"D1\" absent\n"
              "element 1 40-44: absent absent absent\n"
              "element 0 46-62: absent absent 58-61 as is \n"
              "count 3, value 0-63\n");
    EXPECT_EQ(ReadAsItComes(std::string("[1]\0x", 5), {1}), "element 2 1-2: absent absent absent\n"
                                                            "count 1, value 0-3, compact, cut short\n");
    EXPECT_EQ(ReadAsItComes("[1,", {1}), "element 2 1-2: absent absent absent\n" + kNotJson);
}

TEST(ArrivingRecords, AReadingGivenUpEndsWithWhatCame) {
    const std::string text = R"([{"deal":"D1"},{"deal":"D2"}])";
    EXPECT_EQ(ReadAsItComes(text, {8, 8}, /*whole=*/false), "element 0 1-14: absent 9-13 as is \"D1\" absent\n" + kNotJson);
    EXPECT_EQ(ReadAsItComes(text, {1}, /*whole=*/false), kNotJson);
}

}  // namespace
