// The figures the messages and the man page write: a word in prose up to
// nine, digits grouped by thousands beyond, bytes in whole mebibytes.
#include <gtest/gtest.h>

#include <functional>

#include "Quantities.h"

namespace {

struct QuantityCase {
    std::function<std::string(std::size_t)> write;
    std::size_t number;
    std::string expected;
};

const QuantityCase kCases[] = {
    {InWords, 0, "zero"},
    {InWords, 2, "two"},
    {InWords, 9, "nine"},
    {InWords, 10, "10"},
    {InWords, 12345, "12,345"},
    {WithThousands, 999, "999"},
    {WithThousands, 131071, "131,071"},
    {WithThousands, 1000000, "1,000,000"},
    {Mebibytes, std::size_t{64} << 20, "64 MiB"},
};

TEST(Quantities, WrittenAsTheTextsSay) {
    for (const QuantityCase& c : kCases) EXPECT_EQ(c.write(c.number), c.expected) << c.number;
}

}  // namespace
