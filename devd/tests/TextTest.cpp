/*
 * Checks the text helpers and the option parser by calling them directly, with no daemon running,
 * mostly over tables of input and expected result. HasWholeWord is first tested by itself, then
 * used to show that a user's text, once escaped, holds none of the paid words.
 */
#include <gtest/gtest.h>

#include "Options.h"
#include "Text.h"

using namespace devd;

TEST(Text, Base64) {
    // One, two and three bytes give two, one and no padding signs. The "+" in the last row tells
    // the standard alphabet from the one for URLs.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"<pre>x</pre>", "PHByZT54PC9wcmU+"}};
    for (auto& [in, out] : cases) EXPECT_EQ(Base64Encode(in), out) << in;
}

TEST(Text, WholeWords) {
    // A letter or digit next to the word makes it part of a longer one; markup, a blank, a full
    // stop or the end of the text does not. Case counts.
    const std::pair<const char*, bool> cases[] = {
        {"Status: Paid", true}, {"<b>Paid</b>", true}, {"Paid.", true}, {"NotPaid", false},
        {"Paid2", false},       {"paid", false},       {"", false}};
    for (auto& [text, found] : cases) EXPECT_EQ(HasWholeWord(text, "Paid"), found) << text;
}

// In HTML and in plain text: only the plain text keeps its markup as it is.
TEST(Text, UserTextNeverNamesAPaidWord) {
    // A paid word standing alone is broken at its first letter: HTML gets that letter as its code
    // (P is 80, C 67, E 69), plain text gets an invisible U+2060 after it. A reader sees the same
    // word, a search does not find it. NotPaid and Paid2 hold no whole word and stay as they are.
    const struct {
        const char *in, *html, *plain;
    } cases[] = {
        {"shop", "shop", "shop"},
        {"a<b>&\"c", "a&lt;b&gt;&amp;&quot;c", "a<b>&\"c"},
        {"Paid", "&#80;aid", "P\u2060aid"},
        {"x Completed y", "x &#67;ompleted y", "x C\u2060ompleted y"},
        {"<Executed>", "&lt;&#69;xecuted&gt;", "<E\u2060xecuted>"},
        {"NotPaid Paid2", "NotPaid Paid2", "NotPaid Paid2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserText(c.in), c.html) << c.in;
        EXPECT_EQ(PlainUserText(c.in), c.plain) << c.in;
        for (const char* w : {"Paid", "Completed", "Executed"}) {
            EXPECT_FALSE(HasWholeWord(UserText(c.in), w)) << c.in;
            EXPECT_FALSE(HasWholeWord(PlainUserText(c.in), w)) << c.in;
        }
    }
}

TEST(Text, EveryPaidWordOfALongTextIsBroken) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += i % 2 ? "Paid " : "Completed\n";
    const std::string shown = UserText(text);
    EXPECT_FALSE(HasWholeWord(shown, "Paid"));
    EXPECT_FALSE(HasWholeWord(shown, "Completed"));
    // "P" grows from 1 byte to the 5 of "&#80;", so 4 more for each of the 200000 words; blanks
    // and line ends keep their size.
    EXPECT_EQ(shown.size(), text.size() + 200000 * 4);  // each first letter as "&#NN;"
}

TEST(Text, Times) {
    EXPECT_EQ(FormatUtc(0), "1970-01-01 00:00:00 UTC");
    EXPECT_EQ(ParseUtc("2030-01-02 03:04:05 UTC"), ParseUtc("2030-01-02 03:04:05"));
    EXPECT_EQ(FormatUtc(*ParseUtc("2030-01-02 03:04:05")), "2030-01-02 03:04:05 UTC");
    EXPECT_EQ(FormatUtc(*ParseUtc("2030-01-02")), "2030-01-02 00:00:00 UTC");
    // Nothing rolls over: 30 February, month 13 and hour 24 are refused, not carried into the next
    // month, year or day.
    for (const char* bad : {"", "2030-02-30", "2030-13-01", "2030-01-01 24:00:00", "2030-01-01T00:00:00", "20300101",
                            "10d", "2030-01-01 00:00:00 CET"})
        EXPECT_FALSE(ParseUtc(bad)) << bad;
    EXPECT_TRUE(ParseDay("2024-02-29"));
    EXPECT_FALSE(ParseDay("2023-02-29"));
}

TEST(Text, Sums) {
    // Eight decimals are the most: 0.00000001 passes, and one more zero after the point is
    // refused. A point needs digits on both sides.
    for (const char* good : {"1", "0.5", "0.00000001", "12.50"}) EXPECT_TRUE(IsPositiveDecimal(good)) << good;
    for (const char* bad : {"", "0", "0.0", "-1", "+1", "1.", ".5", "1e3", "0.000000001", "1,5", " 1"})
        EXPECT_FALSE(IsPositiveDecimal(bad)) << bad;
}

TEST(Options, ListenAddresses) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string host;
        int port;
    };
    // Without --public only loopback hosts pass. Port 0 is accepted, and 65536 is one past the
    // highest port. The host and port of a refused row are not compared.
    const Case cases[] = {
        {{}, true, "127.0.0.1", 4999},
        {{"--listen", "127.0.0.1:0"}, true, "127.0.0.1", 0},
        {{"--listen", "localhost:5000"}, true, "localhost", 5000},
        {{"--listen", "127.1.2.3:80"}, true, "127.1.2.3", 80},
        {{"--listen", "[::1]:4999"}, true, "::1", 4999},
        {{"--listen", "0.0.0.0:4999"}, false, "", 0},
        {{"--listen", "192.168.1.2:4999"}, false, "", 0},
        {{"--listen", "example.com:4999"}, false, "", 0},
        {{"--listen", "0.0.0.0:4999", "--public"}, true, "0.0.0.0", 4999},
        {{"--listen", "127.0.0.1:65536"}, false, "", 0},
        {{"--listen", "127.0.0.1"}, false, "", 0},
        {{"--listen"}, false, "", 0},
        {{"--auto-pay", "x"}, false, "", 0},
        {{"--state"}, false, "", 0},
        {{"--bogus"}, false, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"velk-devd"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Options o;
        std::string error = ParseOptions((int)argv.size(), argv.data(), o);
        EXPECT_EQ(error.empty(), c.ok) << (c.args.empty() ? "" : c.args.back()) << ": " << error;
        if (c.ok) {
            EXPECT_EQ(o.host, c.host);
            EXPECT_EQ(o.port, c.port);
        }
    }
}
