// Saves that fail: every change not on the disk is undone and answered 500,
// however many came at once, and a compaction that cannot be written is
// logged once, not at every change, while the journal goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>

#include "StateFileFixture.h"

using namespace devd_test;

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A set, since concurrent creations are kept in no order a test could foresee.
std::set<std::string> Codes(const json& state) {
    std::set<std::string> codes;
    for (const json& d : state["deals"]) codes.insert(d["code"].get<std::string>());
    return codes;
}

// A real failure: the file size limit of the process stops the writes.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops: by default SIGXFSZ kills the process, while
    // ignored it lets the write fail with an error that the service can answer. The destructor
    // goes the other way round.
    explicit FileSizeLimit(rlim_t bytes) : oldSignal_(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        // Only the soft limit is lowered, as a process without privileges could not raise a
        // lowered hard limit again.
        small.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int);
};

TEST_F(StateFileTest, ConcurrentChangesThatCannotBeSavedAreAllUndone) {
    ASSERT_EQ(Restart(), "");
    constexpr int kThreads = 8, kEach = 30;
    std::mutex mutex;
    std::set<std::string> acknowledged;
    int refused = 0;
    {
        // Set after the first Restart and lifted at the end of the block, so that only the
        // creations meet it and the later Restart can write. It has to let some of the 240
        // creations through and stop others, or the two checks on the counts fail.
        FileSizeLimit limit(16 * 1024);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kEach; ++i) {
                    const Reply r = service->Handle("POST", "/api/v1/deal/create", {}, CreateBody().dump());
                    // Taken only after Handle has returned, so the creations themselves do
                    // overlap.
                    std::lock_guard<std::mutex> lock(mutex);
                    if (r.status == 200)
                        acknowledged.insert(json::parse(r.body)["deal"]["code"].get<std::string>());
                    else
                        refused += r.status == 500;
                }
            });
        for (auto& t : threads) t.join();
    }
    EXPECT_GT(acknowledged.size(), 0u);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(Codes(service->StateJson()), acknowledged) << "what was answered is not what is kept";
    ASSERT_EQ(Restart(), "");
    EXPECT_EQ(Codes(service->StateJson()), acknowledged) << "what was answered is not what was saved";
}

TEST_F(StateFileTest, AFailingCompactionIsLoggedOnceUntilItWorksAgain) {
    ASSERT_EQ(Restart(), "");
    // A directory in the place of the temporary file makes opening it for writing fail, whatever
    // the user's rights. The service runs in this process, hence getpid().
    const fs::path blocker = file + ".tmp." + std::to_string(getpid());
    fs::create_directory(blocker);  // where each new snapshot would be written
    testing::internal::CaptureStderr();
    for (int i = 0; i < 600; ++i) NewDeal();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(log, "state not compacted"), 1u) << log;
    // All 600 are still records of the journal: none was folded into a snapshot and none was lost.
    EXPECT_EQ(Records(), 600u) << "the journal did not go on";

    fs::remove(blocker);
    testing::internal::CaptureStderr();
    // Ends at the first compaction, which leaves no records after the snapshot; the cap of 600
    // keeps a journal that never compacts from looping forever.
    for (int i = 0; i < 600 && Records() > 0; ++i) NewDeal();
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Records(), 0u) << "no compaction";
    EXPECT_EQ(Count(log, "state compacted again"), 1u) << log;
    ExpectRestartKeepsTheState();
}

}  // namespace
