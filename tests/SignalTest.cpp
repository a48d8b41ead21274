// A termination signal sent to the client while a request hangs ends its
// curl too: nothing is left holding the connection, and the client ends by
// the same signal, as callers expect of a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>

#include "RawStandIn.h"
#include "RunCliBounded.h"

namespace {

using Clock = std::chrono::steady_clock;

// A daemon that reads the request and never answers.
struct Hanging {
    RawStandIn daemon{{RawStandIn::Response{}}};
    Clock::time_point signalled;

    // Signals the client once the daemon holds its request.
    CliRun run(int sig, const Args& args) {
        return RunCliSignalledWhen(AtDaemon(daemon.address(), args), sig, [this] {
            signalled = Clock::now();
            return !daemon.requestLines().empty();
        });
    }
    long long msSinceSignal() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled).count();
    }
    // Checked while the daemon still holds the connection open.
    bool nothingLeft() const { return ProcessesNaming(daemon.address()).empty(); }
};

TEST(Signal, EndsCurlAndThenTheClient) {
    // SIGQUIT would dump core.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        Hanging stand;
        // No timeout of its own: only the signal can end this run.
        const CliRun run = stand.run(sig, {"--timeout", "0", "deal", "complete", "X"});
        EXPECT_LT(stand.msSinceSignal(), 1000);
        EXPECT_TRUE(stand.nothingLeft());
        EXPECT_EQ(run.signal, sig);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(stand.daemon.requestLines().size(), 1u);
    }
}

// A signal ignored when the client starts (nohup, a background job) stays
// ignored, by curl too; the run ends by its timeout instead.
TEST(Signal, IgnoredAtStartStaysIgnored) {
    struct sigaction ignore = {}, saved;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &saved);
    Hanging stand;
    const CliRun run = stand.run(SIGTERM, {"--timeout", "1", "deal", "status", "X"});
    sigaction(SIGTERM, &saved, nullptr);
    EXPECT_TRUE(stand.nothingLeft());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.out, "No response from the server.\n");
    EXPECT_EQ(run.code, 1);
}

}  // namespace
