// The journal's writer on its own: records written in the order of their
// numbers, a compaction that copies over the records that came after its
// snapshot, and a failure that undoes every change not yet saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "GroupCommit.h"
#include "StateFile.h"
#include "StateText.h"

using namespace devd;
namespace fs = std::filesystem;

namespace {

class GroupCommitTest : public ::testing::Test {
protected:
    fs::path dir = Mkdtemp();
    std::string path = (dir / "state.json").string();
    State state{std::nullopt, 7};
    GroupCommit commit{path};

    ~GroupCommitTest() override { fs::remove_all(dir); }

    static fs::path Mkdtemp() {
        std::string name = (fs::temp_directory_path() / "devd-commit-XXXXXX").string();
        EXPECT_NE(mkdtemp(name.data()), nullptr);
        return name;
    }
    void SetUp() override {
        commit.Start(LoadedFile{});
        ASSERT_TRUE(commit.ClaimCompaction(true));
        ASSERT_EQ(commit.Compact(SnapshotText(state.Take(), 0), 0), "");
    }
    // A change that adds a deal.
    Change AddDeal(const std::string& code) {
        Deal d;
        d.code = code;
        d.payAddress = "tb1q" + code;
        d.state = kWaiting;
        state.Add(d);
        return state.Finish();
    }
    // Has the change saved; the error text.
    std::string Save(Change change) {
        Pending p;
        commit.Enqueue(p, std::move(change));
        commit.Submit(p, RecordLine(p.change, p.seq));
        EXPECT_TRUE(commit.Await(p));
        return p.error;
    }
    std::vector<std::string> CodesOnDisk() {
        State loaded(std::nullopt, 1);
        LoadedFile file;
        EXPECT_EQ(LoadStateFile(path, loaded, file), "");
        std::vector<std::string> codes;
        for (const DealPtr& d : loaded.Take().deals) codes.push_back(d->code);
        return codes;
    }
};

TEST_F(GroupCommitTest, ACompactionKeepsTheRecordsThatCameAfterItsSnapshot) {
    ASSERT_EQ(Save(AddDeal("A")), "");
    const Snapshot afterA = state.Take();  // as a compaction takes it, then writes it while others go on
    ASSERT_EQ(Save(AddDeal("B")), "");
    ASSERT_EQ(Save(AddDeal("C")), "");
    ASSERT_TRUE(commit.ClaimCompaction(true));
    ASSERT_EQ(commit.Compact(SnapshotText(afterA, 1), 1), "");
    EXPECT_EQ(CodesOnDisk(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(Save(AddDeal("D")), "");  // numbered on after the copied records
    EXPECT_EQ(CodesOnDisk(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// A record that cannot be made (out of memory) fails the journal like a
// failed write: its change and every later one are undone, newest first.
TEST_F(GroupCommitTest, AFailureUndoesEveryPendingChangeNewestFirst) {
    ASSERT_EQ(Save(AddDeal("A")), "");
    Pending b, c;
    commit.Enqueue(b, AddDeal("B"));
    commit.Enqueue(c, AddDeal("C"));
    commit.Submit(c, RecordLine(c.change, c.seq));
    commit.Submit(b, "");
    EXPECT_FALSE(commit.Await(c));  // this thread runs the failure
    size_t undone = 0;
    EXPECT_NE(commit.Fail([&](const Change& change) { state.Undo(change); }, undone), "");
    EXPECT_EQ(undone, 2u);
    EXPECT_TRUE(commit.Await(b));
    EXPECT_TRUE(b.done && c.done && !b.error.empty() && !c.error.empty());
    EXPECT_EQ(state.Take().deals.size(), 1u);
    EXPECT_EQ(CodesOnDisk(), (std::vector<std::string>{"A"}));
    ASSERT_EQ(Save(AddDeal("E")), "");  // the journal goes on after the last saved record
    EXPECT_EQ(CodesOnDisk(), (std::vector<std::string>{"A", "E"}));
}

// Many requests at once, as the service has them: each change made and
// numbered under one lock, its record made and awaited without it, while
// batches are written and synced beside each other and a compaction runs:
// every change is saved, and the file loads (which it would not with a
// record missing, repeated or out of its order).
TEST_F(GroupCommitTest, ChangesFromManyThreadsAreAllSavedInTheirOrder) {
    constexpr int kThreads = 16, kEach = 40;
    std::mutex serviceLock;
    std::vector<std::string> errors(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach && errors[t].empty(); ++i) {
                Pending p;
                {
                    std::lock_guard<std::mutex> lock(serviceLock);
                    commit.Enqueue(p, AddDeal("T" + std::to_string(t) + "N" + std::to_string(i)));
                }
                commit.Submit(p, RecordLine(p.change, p.seq));
                if (!commit.Await(p)) errors[t] = "the journal broke";
                if (!p.error.empty()) errors[t] = p.error;
            }
            ++finished;
        });
    Snapshot halfway;
    long long seq = 0;
    while (seq < kThreads * kEach / 2 && finished < kThreads) {
        std::lock_guard<std::mutex> lock(serviceLock);
        halfway = state.Take();
        seq = commit.NextSeq() - 1;
    }
    ASSERT_TRUE(commit.ClaimCompaction(true));
    EXPECT_EQ(commit.Compact(SnapshotText(halfway, seq), seq), "");
    for (std::thread& thread : threads) thread.join();
    for (const std::string& error : errors) EXPECT_EQ(error, "");
    std::vector<std::string> codes = CodesOnDisk(), made;
    for (const DealPtr& d : state.Take().deals) made.push_back(d->code);
    std::sort(codes.begin(), codes.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(codes.size(), size_t(kThreads * kEach));
    EXPECT_EQ(codes, made);
}

}  // namespace
