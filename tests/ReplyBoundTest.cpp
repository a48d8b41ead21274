// A reply holds at most 64 MiB: a daemon that streams more cannot grow the
// client without bound. curl is ended as on a timeout, and nothing further
// is sent.
#include <gtest/gtest.h>

#include "RawStandIn.h"
#include "RunAt.h"
#include "RunCliBounded.h"

namespace {

constexpr std::size_t kBound = std::size_t{64} << 20;
const std::string kTooLarge = "Invalid response from the server: the reply is larger than 64 MiB\n";

// An empty envelope followed by blanks up to the given size: JSON as valid
// as its size allows.
std::string BlankPadded(std::size_t size) {
    std::string body = R"({"payload":""})";
    body.resize(size, ' ');
    return body;
}

struct BoundCase {
    const char* name;
    Args args;
    std::size_t size;
    std::string out;
    int code;
};

const BoundCase kCases[] = {
    {"exactly 64 MiB is read", {"deal", "status", "X"}, kBound, "\n\n", 0},
    {"one byte more is not", {"deal", "status", "X"}, kBound + 1, kTooLarge, 1},
    {"nor a lookup's, and the action is not sent", {"deal", "complete", "X"}, kBound + (1 << 20), kTooLarge, 1},
    {"nor a feedback list's, read as it comes", {"account", "status", "-f", "X"}, kBound + 1, kTooLarge, 1},
};

TEST(ReplyBound, SixtyFourMebibytesAtMost) {
    for (const BoundCase& c : kCases) {
        SCOPED_TRACE(c.name);
        RawStandIn daemon({HttpResponse(BlankPadded(c.size))});
        const CliRun run = RunAt(daemon.address(), c.args);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(daemon.requestLines().size(), 1u);
        EXPECT_TRUE(ProcessesNaming(daemon.address()).empty());
    }
}

}  // namespace
