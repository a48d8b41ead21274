// Output that cannot be written is a failure: exit 1 and one line on
// standard error, the only thing the client ever writes there. Without a
// standard output nothing is sent at all.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "StandIn.h"

namespace {

const std::string kNoSpace = "velk-cli: write error: No space left on device\n";
const std::string kClosed = "velk-cli: write error: Bad file descriptor\n";

struct Answered {
    StandIn daemon;
    Answered() { daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")}); }
    CliRun run(OutputTo to, const Args& args) { return RunCliOutputTo(to, AtDaemon(daemon.address(), args)); }
};

TEST(WriteError, FullDeviceFailsTheRun) {
    for (const Args& args : {Args{"--version"}, Args{"deal", "status", "X"}, Args{"deal", "status", "-i", "X"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        Answered stand;
        const CliRun run = stand.run(OutputTo::Full, args);
        EXPECT_EQ(run.err, kNoSpace);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.signal, 0);
    }
}

// The refusal line cannot be written either: still the one stderr line.
TEST(WriteError, FullDeviceForARefusal) {
    const CliRun run = RunCliOutputTo(OutputTo::Full, {"--timeout", "x"});
    EXPECT_EQ(run.err, kNoSpace);
    EXPECT_EQ(run.code, 1);
}

TEST(WriteError, ClosedOutputSendsNothing) {
    for (const Args& args : {Args{"--version"}, Args{"deal", "complete", "X"}, Args{"deal", "status", "X"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        Answered stand;
        const CliRun run = stand.run(OutputTo::Closed, args);
        EXPECT_EQ(run.err, kClosed);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(stand.daemon.requests().empty());
    }
}

}  // namespace
