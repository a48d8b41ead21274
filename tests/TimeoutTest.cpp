// --timeout bounds each request: a daemon that never answers ends the run
// with the no-response line, and nothing further is sent. Its value is a
// whole number of seconds in ASCII digits, checked before anything is sent.
#include <gtest/gtest.h>

#include <chrono>

#include "DaemonPaths.h"
#include "RawStandIn.h"
#include "RunAt.h"
#include "RunCliBounded.h"
#include "StandIn.h"

namespace {

using namespace std::chrono_literals;

const std::string kGoodLookup =
    R"({"payload":"","deal":{"date":"2020-01-01 12:00:00 UTC","feedback":{"leave_before":"2020-01-03 UTC"}}})";
const RawStandIn::Response kHang = std::nullopt;

struct HangCase {
    const char* name;
    Args args;
    std::vector<RawStandIn::Response> responses;
    std::size_t requests;  // the requests the daemon reads
};

const HangCase kHangs[] = {
    {"status", {"deal", "status", "X"}, {kHang}, 1},
    {"lookup of complete", {"deal", "complete", "X"}, {kHang, HttpResponse(Envelope(true, "done", ""))}, 1},
    {"action of complete", {"deal", "complete", "X"}, {HttpResponse(kGoodLookup), kHang}, 2},
    {"action of cancel", {"deal", "cancel", "-m", "m", "-s", "S", "X"}, {HttpResponse(kGoodLookup), kHang}, 2},
};

TEST(Timeout, NeverAnsweredRequestEndsTheRun) {
    for (const HangCase& c : kHangs) {
        SCOPED_TRACE(c.name);
        RawStandIn daemon(c.responses);
        Args args = AtDaemon(daemon.address(), c.args);
        args.insert(args.end() - 1, {"--timeout", "1"});
        const auto start = std::chrono::steady_clock::now();
        // Should the client's own bound fail, its curl is ended after 10 s.
        const CliRun run = RunCliEndingCurlAfter(args, 10s);
        EXPECT_LT(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
            3000);
        EXPECT_EQ(run.out, kNoResponse);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(": no answer within 1 s (--timeout)"), std::string::npos) << run.err;
        EXPECT_EQ(daemon.requestLines().size(), c.requests);
        EXPECT_TRUE(ProcessesNaming(daemon.address()).empty());
    }
}

// "--timeout" and its value stand anywhere; "" stands for a missing value.
struct ValueCase {
    Args args;
    std::string refused;  // the value named in the refusal; accepted when none
    bool isRefused;
};

const ValueCase kValues[] = {
    {{"--timeout", "+5", "deal", "status", "X"}, "+5", true},
    {{"--timeout", " 5", "deal", "status", "X"}, " 5", true},
    {{"deal", "--timeout", "1.5", "status", "X"}, "1.5", true},
    {{"--timeout", "86401", "deal", "status", "X"}, "86401", true},
    {{"--timeout", "-1", "deal", "status", "X"}, "-1", true},
    {{"--timeout", "abc", "deal", "status", "X"}, "abc", true},
    {{"--timeout", "99999999999999999999", "deal", "status", "X"}, "99999999999999999999", true},
    {{"--timeout", "05", "deal", "status", "X"}, "", false},
    {{"deal", "status", "--timeout", "0", "X"}, "", false},
    {{"deal", "status", "--timeout", "86400", "X"}, "", false},
};

// An empty or missing value is refused as any option's is.
TEST(Timeout, AnEmptyOrMissingValueIsRefusedAsAnyOptions) {
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"deal", "status", "--timeout", "", "X"}, "option --timeout has an empty value\n"},
        {{"deal", "status", "--timeout", "X"}, "option --timeout needs a value before the deal code\n"},
    };
    StandIn daemon;
    for (const auto& [args, line] : cases) {
        const CliRun run = RunAt(daemon.address(), args);
        EXPECT_EQ(run.out, line) << testing::PrintToString(args);
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_TRUE(daemon.requests().empty());
}

TEST(Timeout, ValueIsWholeSecondsUpToADay) {
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        StandIn daemon;
        daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
        const CliRun run = RunAt(daemon.address(), c.args);
        if (c.isRefused) {
            EXPECT_EQ(run.out, "invalid timeout value: " + c.refused + "\n");
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(daemon.requests().empty());
        } else {
            EXPECT_EQ(run.out, "Paid\n\n");
            EXPECT_EQ(run.code, 0);
            EXPECT_EQ(daemon.requests().size(), 1u);
        }
    }
}

// The token after "-m" is message text, never the option.
TEST(Timeout, MessageTextIsNotTheOption) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{kGoodLookup});
    daemon.script(kCancel, StandIn::Reply{Envelope(true, "done", "")});
    const CliRun run = RunAt(daemon.address(), {"deal", "cancel", "-m", "--timeout", "-s", "S", "X"});
    EXPECT_EQ(run.out, "success: true\nmessage: \"done\"\n\n");
    ASSERT_EQ(daemon.requests().size(), 2u);
    EXPECT_NE(daemon.requests()[1].body.find(R"("comments":"--timeout")"), std::string::npos);
}

}  // namespace
