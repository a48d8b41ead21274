// The daemon's start and stop: one daemon per state file, whatever name it
// is given by; a --state that is not a file; a port in use; and a SIGTERM
// that ends it at any moment, also while it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Bodies.h"
#include "Bounds.h"
#include "DaemonProcess.h"
#include "RawHttp.h"
#include "TempDir.h"

using namespace devd_test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kCreate = CreateBody().dump();

std::string InUse(const std::string& named, pid_t owner) {
    return "velk-devd: " + named + " is in use by another velk-devd (pid " + std::to_string(owner) + ")\n";
}

// An empty status, meaning that no exit was seen, counts as false, and so does an end by a signal,
// which has no exit code.
bool ExitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

TEST(DevdStart, ASecondDaemonOnTheStateFileRefusesToStartAndLeavesTheFile) {
    char dir[] = "/tmp/devd-owner-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string state = std::string(dir) + "/state.json", link = std::string(dir) + "/link.json";
    fs::create_symlink(state, link);
    DaemonProcess first({"--state", state});
    ASSERT_NE(first.Port(), 0) << first.Log();
    ASSERT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200);
    for (const std::string& named : {state, link}) {
        const std::string before = TextOf(state);
        DaemonProcess second({"--state", named});
        EXPECT_EQ(second.Port(), 0) << named;
        EXPECT_TRUE(ExitedWith(second.EndedAtStart(), 1)) << named;
        EXPECT_EQ(second.Log(), InUse(named, first.Pid()));
        EXPECT_EQ(TextOf(state), before) << named << ": the file was changed";
    }
    EXPECT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200) << "the first daemon stopped serving";
    fs::remove_all(dir);
}

// The signal may hit a different moment of the startup each time, so one good run proves little
// and the start is repeated 50 times.
TEST(DevdStart, SigtermRightAfterThePortFileAppearsEndsTheDaemonWithinTwoSeconds) {
    for (int start = 0; start < 50; ++start) {
        DaemonProcess devd;
        ASSERT_NE(devd.Port(), 0) << "start " << start;
        devd.Signal(SIGTERM);
        const auto status = devd.WaitExit(std::chrono::seconds(2));
        ASSERT_TRUE(status) << "start " << start << ": still running 2 s after SIGTERM";
        // Exit code 0 requires an orderly end: a daemon killed by the signal's default action
        // would fail here.
        EXPECT_TRUE(ExitedWith(status, 0)) << "start " << start;
    }
}

// A hard link made while a daemon runs is another name of the file it has
// locked; and once a compaction has put a new file in its place, the old
// file, which the link keeps, stays locked too.
TEST(DevdStart, ASecondDaemonThroughAHardLinkMadeWhileTheFirstRunsRefusesToStart) {
    for (const bool compacted : {false, true}) {
        TempDir dir("devd-link");
        const std::string state = dir.path + "/state.json", link = dir.path + "/link.json";
        DaemonProcess first({"--state", state});
        ASSERT_NE(first.Port(), 0) << first.Log();
        ASSERT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200);
        fs::create_hard_link(state, link);
        ASSERT_EQ(fs::hard_link_count(state), 2u) << "the first daemon put another file in its place";
        // Past the journal's least size before a compaction, kMinCompactBytes.
        for (int i = 0; compacted && fs::hard_link_count(state) == 2 && i < 1000; ++i)
            ASSERT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200);
        ASSERT_EQ(fs::hard_link_count(state), compacted ? 1u : 2u);
        const std::string before = TextOf(link);
        DaemonProcess second({"--state", link});
        EXPECT_TRUE(ExitedWith(second.EndedAtStart(), 1)) << second.Log();
        EXPECT_EQ(second.Log(), InUse(link, first.Pid()));
        EXPECT_EQ(TextOf(link), before) << "the file was changed";
        EXPECT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200) << "the first daemon stopped";
    }
}

// A hard link made before the start would be left on the old file by the
// start's compaction, unlocked: a file of two names is refused under either
// name, whether the start would compact it (records after its snapshot) or
// not (a snapshot alone), and starts once the other name is gone.
TEST(DevdStart, AStateFileWithAHardLinkMadeBeforeTheStartIsRefused) {
    for (const bool records : {true, false}) {
        TempDir dir("devd-link");
        const std::string state = dir.path + "/state.json", link = dir.path + "/link.json";
        {
            DaemonProcess maker({"--state", state});
            ASSERT_NE(maker.Port(), 0) << maker.Log();
            if (records) {
                ASSERT_EQ(Post(maker.Port(), "/api/v1/deal/create", kCreate).status, 200);
            }
        }
        fs::create_hard_link(state, link);
        const std::string before = TextOf(state);
        for (const std::string& named : {state, link}) {
            DaemonProcess devd({"--state", named});
            EXPECT_TRUE(ExitedWith(devd.EndedAtStart(), 1)) << named << ": " << devd.Log();
            EXPECT_EQ(devd.Log(), "velk-devd: " + named +
                                      " has 2 names (hard links); one velk-devd per file: remove the other names\n");
            EXPECT_EQ(TextOf(state), before) << named << ": the file was changed";
        }
        fs::remove(link);
        DaemonProcess alone({"--state", state});
        EXPECT_NE(alone.Port(), 0) << alone.Log();
    }
}

// The same folder under another path, in a mount namespace of the second daemon's own.
TEST(DevdStart, ASecondDaemonThroughABindMountRefusesToStart) {
    if (std::system("unshare --user --map-root-user --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "no bind mount can be made here: unshare --user --mount is not allowed";
    TempDir dir("devd-bind");
    const std::string a = dir.path + "/a", b = dir.path + "/b";
    fs::create_directory(a);
    fs::create_directory(b);
    DaemonProcess first({"--state", a + "/state.json"});
    ASSERT_NE(first.Port(), 0) << first.Log();
    DaemonProcess second({"--state", b + "/state.json"},
                         {"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                          "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh", a, b});
    EXPECT_TRUE(ExitedWith(second.EndedAtStart(), 1)) << second.Log();
    EXPECT_EQ(second.Log(), InUse(b + "/state.json", first.Pid()));
    EXPECT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200) << "the first daemon stopped serving";
}

// A FIFO would block the daemon in open: it is refused before it is opened,
// and no lock file is made beside it.
TEST(DevdStart, AFifoAtStateIsRefusedAtOnce) {
    TempDir dir("devd-fifo");
    const std::string fifo = dir.path + "/state.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto start = Clock::now();
    DaemonProcess devd({"--state", fifo});
    if (!devd.EndedAtStart()) {  // it waits in the start-up: then SIGTERM must end it
        devd.Signal(SIGTERM);
        EXPECT_TRUE(devd.WaitExit(Bound(1000))) << "still running 1 s after SIGTERM";
        FAIL() << "a FIFO at --state was not refused";
    }
    EXPECT_LT(Clock::now() - start, Bound(1000));
    EXPECT_TRUE(ExitedWith(devd.EndedAtStart(), 1));
    EXPECT_EQ(devd.Log(), "velk-devd: " + fifo + ": is a FIFO, not a regular file\n");
    EXPECT_FALSE(fs::exists(fifo + ".lock"));
}

// A start-up that waits, here for a log that nobody reads, still ends at SIGTERM.
TEST(DevdStart, SigtermEndsAStartUpStuckOnItsLog) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's _exit flushes standard error first, which waits for the stuck log";
#endif
    TempDir dir("devd-stuck");
    int log[2];
    ASSERT_EQ(pipe2(log, O_CLOEXEC | O_NONBLOCK), 0);
    std::string full(65536, 'x');
    while (write(log[1], full.data(), full.size()) > 0) {}
    ASSERT_EQ(fcntl(log[1], F_SETFL, 0), 0);  // the daemon's writes block
    const std::string portFile = dir.path + "/port";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(log[1], 2);
        execl(VELK_DEVD_PATH, VELK_DEVD_PATH, "--listen", "127.0.0.1:0", "--port-file", portFile.c_str(), nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "it did not wait for its log";
    EXPECT_FALSE(fs::exists(portFile)) << "it did not wait for its log";
    kill(pid, SIGTERM);
    bool ended = false;
    for (auto end = Clock::now() + Bound(1000); !ended && Clock::now() < end;) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(log[0]);
    close(log[1]);
    ASSERT_TRUE(ended) << "still running 1 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DevdStart, APortInUseIsRefusedWithItsCause) {
    DaemonProcess first;
    ASSERT_NE(first.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(first.Port());
    DaemonProcess second({"--listen", address});
    EXPECT_TRUE(ExitedWith(second.EndedAtStart(), 1));
    EXPECT_EQ(second.Log(),
              "velk-devd: cannot listen on " + address + ": Address already in use (is another velk-devd running?)\n");
}

}  // namespace
