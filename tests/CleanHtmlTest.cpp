#include <gtest/gtest.h>

#include "cleanHtml.h"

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

}  // namespace
