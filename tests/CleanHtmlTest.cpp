#include <gtest/gtest.h>

#include "cleanHtml.h"

#include <string_view>
#include <vector>

namespace {

struct Case {
    std::string html;
    std::string text;
};

const Case kCases[] = {
    {"<pre>deal <b>42</b> is paid</pre>", "deal 42 is paid"},
    {"<pre><i><b>word</b></i></pre>", "word"},
    {"<pre>a < b and more", "a < b and more"},  // no ">" behind the "<": kept
    {"<pre>x <b>y</b> 1 < 2", "x y 1 < 2"},
    {"before<pre></pre>after", ""},
    {"head<pre>kept</pre>tail<pre>x</pre>", "kept"},
    {"</pre>x<pre>to the end", "to the end"},  // first "</pre>" lies before "<pre>"
    {"<pre>line one\n<br>line two\n</pre>", "line one\nline two\n"},
    {"<pre>&lt;b&gt;</pre>", "&lt;b&gt;"},  // entities are not decoded
    {"<pre>a<b<c>d</pre>", "ad"},           // a tag runs to the first ">"
    {"no pre <b>at</b> all", "no pre at all"},
    {"", ""},
    {"<pre>", ""},
};

TEST(CleanHtml, KeepsTheFirstPreElementWithoutTags) {
    for (const auto& c : kCases) EXPECT_EQ(cleanup_html(c.html), c.text) << c.html;
}

std::string Repeated(const std::string& text, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

// The text cleaned in parts of the given size, as a stream is cleaned.
std::string InParts(const std::string& html, std::size_t size) {
    HtmlCuts cuts;
    for (std::size_t at = 0; at < html.size(); at += size) cuts.see(std::string_view(html).substr(at, size));
    HtmlCleaner cleaner(cuts.done());
    std::string text;
    for (std::size_t at = 0; at < html.size(); at += size) cleaner.clean(std::string_view(html).substr(at, size), text);
    return text;
}

// Parts too short for the 64-byte blocks against the whole, which goes by
// blocks, and against the cleaning in place; the markers and tags across
// every part's end.
TEST(CleanHtml, InPartsAndInPlaceAsWhole) {
    std::vector<std::string> texts;
    for (const auto& c : kCases) texts.push_back(c.html);
    for (const char* part : {"x <b>y</b> 1 < 2 ", "<i>a</i><<b>>c", "\xc3\xa9t\xc3\xa9 <br>"})
        for (std::size_t times : {5, 40})
            for (const char* close : {"</pre>", "", "</pre> and <b>after</b>"}) {
                texts.push_back("<pre>" + Repeated(part, times) + close);
                texts.push_back("</pre>" + Repeated(part, times) + "<pre>" + Repeated(part, times) + close);
            }
    for (const std::string& html : texts) {
        const std::string whole = cleanup_html(html);
        for (std::size_t size = 1; size <= 7; ++size) EXPECT_EQ(InParts(html, size), whole) << html << " " << size;
        std::string over = html;
        cleanup_html_in_place(over);
        EXPECT_EQ(over, whole) << html;
    }
}

// 64 bytes at a time by shuffles or by runs, or byte by byte: the same text,
// in place too; blocks that keep all, none, or every other run of bytes.
TEST(CleanHtml, EveryWayOfTheBlocksCleansAlike) {
    std::vector<std::string> texts{"<pre>" + Repeated("<b>x</b>yz", 30) + "</pre>",
                                   std::string(70, 'k') + Repeated("<b>x</b>yz", 30) + "<i"};
    for (const auto& c : kCases) texts.push_back(c.html + Repeated("<b>x</b>yz", 30));
    for (const char* part : {"x <b>y</b> 1 < 2 ", "<i>a</i><<b>>c", "\xc3\xa9t\xc3\xa9 <br>", "<", ">", "abcdefgh"})
        for (std::size_t times : {7, 64, 129}) texts.push_back("<pre>" + Repeated(part, times) + "</pre>");
    ASSERT_TRUE(CleanHtmlBlocksBy(HtmlBlocks::kBytes));
    std::vector<std::string> expected;
    for (const std::string& html : texts) expected.push_back(cleanup_html(html));
    EXPECT_EQ(expected[0], Repeated("xyz", 30));
    EXPECT_EQ(expected[1], std::string(70, 'k') + Repeated("xyz", 30) + "<i");
    for (HtmlBlocks way : {HtmlBlocks::kShuffled, HtmlBlocks::kRuns}) {
        if (!CleanHtmlBlocksBy(way)) continue;  // a way this machine lacks
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(cleanup_html(texts[i]), expected[i]) << texts[i];
            std::string over = texts[i];
            cleanup_html_in_place(over);
            EXPECT_EQ(over, expected[i]) << texts[i];
        }
    }
    // The machine's own way again, for the tests after.
    if (!CleanHtmlBlocksBy(HtmlBlocks::kShuffled)) CleanHtmlBlocksBy(HtmlBlocks::kRuns);
}

}  // namespace

