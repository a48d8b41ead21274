// The state file: a journal of one record per change, compacted at start and
// when it grows, checked when it is loaded, and never acknowledging a change
// it could not save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "StateFileFixture.h"

using namespace devd_test;
namespace fs = std::filesystem;

namespace {

// One run of the journal: an empty snapshot, two appended records, then a restart that folds both
// into a new snapshot.
TEST_F(StateFileTest, EachChangeAppendsOneRecordAndAStartCompacts) {
    ASSERT_EQ(Restart(), "");
    EXPECT_EQ(Records(), 0u);  // the snapshot of an empty state
    json rec = NewDeal();      // a creation, then a lookup that changes nothing
    EXPECT_EQ(Records(), 1u);
    Pay(rec);
    EXPECT_EQ(Records(), 2u);
    const std::string before = Text();
    const json state = service->StateJson();

    ASSERT_EQ(Restart(), "");
    EXPECT_EQ(service->StateJson(), state);
    EXPECT_EQ(Records(), 0u);
    // Before the restart the file held the empty snapshot plus two records. Afterwards it holds
    // one snapshot of a single deal, which must be shorter.
    EXPECT_LT(Text().size(), before.size());
}

TEST_F(StateFileTest, CompactsWhenTheJournalHasGrown) {
    ASSERT_EQ(Restart(), "");
    size_t longest = 0;  // until a compaction folds the records into the snapshot
    // The loop goes on while the record count has not fallen below the count taken before the last
    // change. If a creation at 150 records triggers a compaction, the count drops to 0, 0 >= 150
    // is false, and longest stays at 150.
    for (int i = 0; i < 400 && Records() >= longest; ++i) {
        longest = Records();
        NewDeal();
    }
    EXPECT_GT(longest, 100u);  // a small state is not rewritten at every change
    // Also catches a loop that ran out: after 400 creations without a compaction, the check on
    // longest would still pass.
    EXPECT_EQ(Records(), 0u) << "no compaction in 400 changes";
    ExpectRestartKeepsTheState();
}

TEST_F(StateFileTest, ARecordCutShortAtTheEndIsDropped) {
    ASSERT_EQ(Restart(), "");
    json rec = NewDeal();
    // Taken before the payment, because this is the state that must come back once the pay record
    // is cut.
    const json state = service->StateJson();
    Pay(rec);
    const std::string whole = Text();
    Write(whole.substr(0, whole.size() - 40));  // the pay record, cut by a crash

    ASSERT_EQ(Restart(), "");
    EXPECT_EQ(service->StateJson(), state);
    NewDeal();  // appended after the last whole record, which a restart reads again
    ExpectRestartKeepsTheState();
}

TEST_F(StateFileTest, DamageBeforeTheLastRecordRefusesToStartAndLeavesTheFile) {
    ASSERT_EQ(Restart(), "");
    json rec = NewDeal();
    Pay(rec);
    std::string text = Text();
    const size_t second = text.find('\n') + 1;
    text[second] = '#';
    Write(text);

    const std::string error = Restart();
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_EQ(Text(), text);
}

TEST_F(StateFileTest, BadStateFilesAreRefusedWithWhatIsWrong) {
    ASSERT_EQ(Restart(), "");
    NewDeal();
    // A deal the service made itself, so that the duplicate cases are wrong only in repeating it.
    const json oneDeal = service->StateJson()["deals"][0];
    const struct {
        const char* name;
        std::string text;  // empty: a directory at the path; "fifo": a FIFO
        std::string says;
    } cases[] = {
        {"directory", "", "is a directory"},
        {"NUL garbage", std::string(64, '\0') + "junk", "not a velk-devd state file"},
        {"half a document", "{ half a file", "not a velk-devd state file"},
        {"another format",
         R"({"format":"something else"})"
         "\n",
         "not a velk-devd state file"},
        {"duplicate deal code", Snapshot(json::array({oneDeal, oneDeal}), 0).dump() + "\n",
         "deal code " + oneDeal["code"].get<std::string>() + " appears twice"},
        {"negative counter", Snapshot(json::array({oneDeal}), -3).dump() + "\n", "feedbackSeq is negative"},
        {"duplicate deal code, first format over many lines",
         [&] {
             json first = Snapshot(json::array({oneDeal, oneDeal}), 0);
             first["format"] = "velk-devd state 1";
             return first.dump(1) + "\n";
         }(),
         "deal code " + oneDeal["code"].get<std::string>() + " appears twice"},
        {"FIFO", "fifo", "is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        // The previous case may have left a directory, a FIFO or a plain file at this path.
        fs::remove_all(file);
        if (c.text.empty())
            fs::create_directory(file);
        else if (c.text == "fifo")
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else
            Write(c.text);
        const std::string error = Restart();
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        // rfind with position 0 matches only at the start, so the message must begin with the
        // path.
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << c.name << ": " << error;
        // A directory has no text to compare, and opening a FIFO to read would block without a
        // writer.
        if (!c.text.empty() && c.text != "fifo") { EXPECT_EQ(Text(), c.text) << c.name << ": the file was changed"; }
    }
}

TEST_F(StateFileTest, AFileOfTheFirstFormatLoads) {
    ASSERT_EQ(Restart(), "");
    NewDeal();
    json first = service->StateJson();
    first["format"] = "velk-devd state 1";
    Write(first.dump(1) + "\n");  // one document over many lines
    ASSERT_EQ(Restart(), "");
    first["format"] = "velk-devd state 3";
    EXPECT_EQ(service->StateJson(), first);
    EXPECT_EQ(Records(), 0u);
}

TEST_F(StateFileTest, TemporaryFilesOfAnInterruptedSaveAreRemovedAtStart) {
    // A leftover counts as temporary only if a number follows ".tmp."; any other name beside the
    // state file must survive.
    const fs::path stale = dir / "state.json.tmp.4242", unrelated = dir / "state.json.tmp.notapid";
    std::ofstream(stale) << "{";
    std::ofstream(unrelated) << "{";
    ASSERT_EQ(Restart(), "");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(unrelated));
}

// A real failure: the file size limit of the process stops the writes.
TEST_F(StateFileTest, AChangeThatCannotBeSavedIsUndoneAndAnsweredAsAFailure) {
    ASSERT_EQ(Restart(), "");
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ kills the process; when it is ignored, a write past the limit fails with
    // an error the service can report.
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old one can be restored without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    json saved, reply;
    for (int i = 0; i < 40; ++i) {
        // Taken before each request, so when the loop breaks it holds the state after the last
        // acknowledged change.
        saved = service->StateJson();
        reply = Post("/api/v1/deal/create", CreateBody());
        if (status != 200) break;
    }
    const json after = service->StateJson();
    // Restored before the checks, since the restart below has to write the file again.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(status, 500);
    EXPECT_EQ(reply["result"]["success"], false);
    EXPECT_EQ(reply["result"]["message"].get<std::string>().rfind("state not saved: ", 0), 0u) << reply.dump();
    EXPECT_EQ(reply.dump().find(dir.string()), std::string::npos) << "a client is shown the path";
    // The payload is encoded, so a path inside it would not show up in the search of the raw
    // reply.
    EXPECT_EQ(Decode(reply["payload"]).find(dir.string()), std::string::npos) << "a client is shown the path";
    EXPECT_EQ(after, saved) << "the change stayed in memory";
    ASSERT_EQ(Restart(), "");
    EXPECT_EQ(service->StateJson(), saved) << "what was acknowledged is not what was saved";
}

TEST_F(StateFileTest, ConcurrentChangesAreAllSaved) {
    ASSERT_EQ(Restart(), "");
    constexpr int kThreads = 8, kEach = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this] {
            // Handle is called directly and its own returned status checked, so the threads do not
            // share the fixture's status.
            for (int i = 0; i < kEach; ++i)
                EXPECT_EQ(service->Handle("POST", "/api/v1/deal/create", {}, CreateBody().dump()).status, 200);
        });
    for (auto& t : threads) t.join();
    // 8 threads of 15 creations must give 120 deals. The restart that follows would also fail if
    // two of them had received the same code, as a load refuses duplicates.
    EXPECT_EQ(service->StateJson()["deals"].size(), (size_t)(kThreads * kEach));
    ExpectRestartKeepsTheState();
}

}  // namespace
