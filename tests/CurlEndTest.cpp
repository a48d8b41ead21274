// The run ends when curl does, not when the last holder of curl's output
// lets go of it; and a reply that came while the run was stopped is not lost
// to a deadline that passed meanwhile.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "DaemonPaths.h"
#include "FakeCurl.h"
#include "RawStandIn.h"
#include "RunCliBounded.h"
#include "StandIn.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A curl that runs the real one, then leaves a process behind that holds its
// output for half a minute (as a wrapper or a proxy helper might); the
// holder's pid goes to $FAKE/holder.
const std::string kLeavesAHolder = "'" + RealCurl() +
                                   "' \"$@\"\n"
                                   "status=$?\n"
                                   "sleep 30 </dev/null 2>/dev/null &\n"
                                   "echo $! > \"$FAKE/holder\"\n"
                                   "exit $status\n";

TEST(CurlEnd, AHolderOfItsOutputDoesNotKeepTheRunWaiting) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
    FakeCurl curl(kLeavesAHolder);
    const auto start = Clock::now();
    // No time limit: only curl's end can end this run early.
    const CliRun run = RunCli(AtDaemon(daemon.address(), {"--timeout", "0", "deal", "status", "X"}), curl.env());
    const auto took = Clock::now() - start;
    const int holder = std::atoi(curl.read("holder").c_str());
    if (holder > 0) kill(holder, SIGKILL);
    EXPECT_GT(holder, 0);
    EXPECT_LT(took, 15s);
    EXPECT_EQ(run.out, "Paid\n\n");
    EXPECT_EQ(run.code, 0);
}

struct StopCase {
    const char* name;
    std::size_t payloadBytes;
    bool withCurl;
};

const StopCase kStops[] = {
    // curl has the reply but cannot pass on more than the pipe holds until
    // the run reads again.
    {"the run alone, a reply larger than a pipe holds", 1 << 20, false},
    // As Ctrl-Z and fg do: the reply waits on curl's socket.
    {"the run and its curl", 10, true},
};

TEST(CurlEnd, AReplyThatCameWhileStoppedPastTheDeadlineIsPrinted) {
    for (const StopCase& c : kStops) {
        SCOPED_TRACE(c.name);
        const std::string payload(c.payloadBytes, 'p');
        // The answer comes once the run is stopped.
        RawStandIn daemon({HttpResponse(Envelope(true, "", payload))}, 300ms);
        const CliRun run = RunCliStoppedWhen(
            AtDaemon(daemon.address(), {"--timeout", "1", "deal", "status", "X"}),
            [&] { return !daemon.requestLines().empty(); }, 2500ms, c.withCurl);
        EXPECT_EQ(run.out, payload + "\n\n");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.signal, 0);
    }
}

}  // namespace
