/*
 * Holds url_encode to escaping byte by byte with uppercase hex digits, leaving letters, digits and
 * "-", "_", "." and "~" as they are.
 */
#include <gtest/gtest.h>

#include "urlEncode.h"

namespace {

struct Case {
    std::string value;
    std::string encoded;
};

// The NUL row gives its length, 2, because a plain literal would end at the NUL.
const Case kCases[] = {
    {"a b/c~d_e.f-g", "a%20b%2Fc~d_e.f-g"},
    {"", ""},
    {"\xc8", "%C8"},
    {"127.0.0.1:4999", "127.0.0.1%3A4999"},
    {"&#?+=\n", "%26%23%3F%2B%3D%0A"},
    {"\xd0\xb0", "%D0%B0"},  // each byte of a UTF-8 character by itself
    {std::string("\0x", 2), "%00x"},
    {"AZaz09", "AZaz09"},
};

TEST(UrlEncode, EncodesEveryByteButTheUnreservedOnes) {
    for (const auto& c : kCases) EXPECT_EQ(url_encode(c.value), c.encoded) << c.value;
}

}  // namespace
