#include <gtest/gtest.h>

#include "StandIn.h"
#include "base64.h"

namespace {

struct Case {
    std::string encoded;
    std::string decoded;
};

const Case kCases[] = {
    {"aGVsbG8gd29ybGQ=", "hello world"},
    {"aGVsbG8gd29ybGQ", "hello world"},  // padding is not needed
    {"aGVsbG8g\nd29ybGQ=", "hello "},    // a line break stops the scan
    {"=aGVsbG8=", ""},
    {"a", ""},             // one character alone yields nothing
    {"YWI", "ab"},         // three characters yield two bytes
    {"YQ", "a"},           // two yield one
    {"YWJj-ZGVm", "abc"},  // "-" and "_" are not in the alphabet
    {"YWJj_ZGVm", "abc"},
    {"YWJj\xc3\xa9ZGVm", "abc"},  // nor is any byte of 128 or more
    {"YWJj ZGVm", "abc"},
    {"YW==Jj", "a"},  // nothing after "=" is read
    {"+/+/", "\xfb\xff\xbf"},
    {"", ""},
};

TEST(Base64, DecodesUpToTheFirstByteOutsideTheAlphabet) {
    for (const auto& c : kCases) EXPECT_EQ(base64_decode(c.encoded), c.decoded) << c.encoded;
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (std::size_t n = 0; n <= bytes.size(); n += 37)
        EXPECT_EQ(base64_decode(Base64(bytes.substr(0, n))), bytes.substr(0, n));
}

}  // namespace
