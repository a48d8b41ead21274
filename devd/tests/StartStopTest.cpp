// The daemon's start and stop: one daemon per state file, and a SIGTERM
// that ends it at any moment after it has started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Bodies.h"
#include "Bounds.h"
#include "DaemonProcess.h"
#include "RawHttp.h"

using namespace devd_test;
namespace fs = std::filesystem;

namespace {

const std::string kCreate = CreateBody().dump();

// Reads in binary mode, so that comparisons are byte for byte. A file that cannot be opened gives
// an empty text.
std::string TextOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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
    // The link points at a file that does not exist yet; the first daemon creates it.
    fs::create_symlink(state, link);
    DaemonProcess first({"--state", state});
    ASSERT_NE(first.Port(), 0) << first.Log();
    ASSERT_EQ(Post(first.Port(), "/api/v1/deal/create", kCreate).status, 200);
    // The link leads to the same file, so both names have to be refused. The message repeats the
    // path as it was given and names the first daemon's pid.
    for (const std::string& named : {state, link}) {
        const std::string before = TextOf(state);
        DaemonProcess second({"--state", named});
        EXPECT_EQ(second.Port(), 0) << named;
        EXPECT_TRUE(ExitedWith(second.EndedAtStart(), 1)) << named;
        EXPECT_EQ(second.Log(), "velk-devd: " + named + " is in use by another velk-devd (pid " +
                                    std::to_string(first.Pid()) + ")\n");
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

}  // namespace
