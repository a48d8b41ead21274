// The paths of the state file: a symlink given as --state is followed once,
// and its target is the file that is updated; a symlink planted where a new
// snapshot is written is never followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include "StateFileFixture.h"

using namespace devd_test;

namespace {

TEST_F(StateFileTest, ASymlinkedStateFileStaysALinkAndItsTargetIsUpdated) {
    const fs::path target = dir / "real.json";
    fs::create_symlink("real.json", file);  // pointing at nothing yet
    ASSERT_EQ(Restart(), "");
    Pay(NewDeal());
    ASSERT_EQ(Restart(), "");  // a compaction, whose new file takes the target's place
    NewDeal();
    const json state = service->StateJson();
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "real.json");
    ExpectRestartKeepsTheState();
    file = target.string();
    ASSERT_EQ(Restart(), "");
    EXPECT_EQ(service->StateJson(), state) << "the target does not hold the state";
}

TEST_F(StateFileTest, ASymlinkPlantedAtTheTemporaryNameIsNotFollowed) {
    ASSERT_EQ(Restart(), "");
    const fs::path victim = dir / "victim", planted = file + ".tmp." + std::to_string(getpid());
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, planted);
    size_t longest = 0;  // until a compaction writes a new snapshot
    for (int i = 0; i < 400 && Records() >= longest; ++i) {
        longest = Records();
        NewDeal();
    }
    EXPECT_EQ(Records(), 0u) << "no compaction";
    EXPECT_EQ(TextOf(victim.string()), "precious");
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted)));
    ExpectRestartKeepsTheState();
}

}  // namespace
