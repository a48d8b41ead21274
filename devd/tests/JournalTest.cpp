// The journal notices damage: its records are numbered and checksummed, so a
// missing, repeated or altered record before the end refuses the start and
// leaves the file as it is, while only a torn end, never acknowledged, is
// dropped. Files of the two earlier formats still load.
#include <gtest/gtest.h>

#include <functional>

#include "StateFileFixture.h"

using namespace devd_test;

namespace {

class JournalTest : public StateFileTest {
protected:
    // A snapshot of one deal and two accounts (up to record 1), then records
    // 2 to 4: the deal's payment and two more deals. Returns the file's lines.
    std::vector<std::string> FourRecords() {
        EXPECT_EQ(Restart(), "");
        json rec = NewDeal();
        EXPECT_EQ(Restart(), "");  // folds the creation into the snapshot
        Pay(rec);
        NewDeal();
        NewDeal();
        EXPECT_EQ(Records(), 3u);
        return Lines();
    }
};

// Each edit leaves a file whose last line is still a whole, sealed record.
TEST_F(JournalTest, DamageBeforeTheLastRecordRefusesTheStartAndLeavesTheFile) {
    const std::vector<std::string> lines = FourRecords();  // head, deal, 2 accounts, records 2 to 4
    const size_t first = 4;                               // the first record's line, from 0
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;
        std::string says;
    } cases[] = {
        {"a record deleted", [&](auto& l) { l.erase(l.begin() + first + 1); }, "line 6 is damaged (records 3 to 3 are missing)"},
        {"a record repeated", [&](auto& l) { l.insert(l.begin() + first + 1, l[first]); }, "line 6 is damaged (it repeats record 2"},
        {"a record altered, still JSON",
         [&](auto& l) { l[first] = replace(l[first], "\"Paid\"", "\"Cancelled\""); },
         "line 5 is damaged (its checksum does not match)"},
        {"a record without its checksum",
         [&](auto& l) { l[first] = l[first].substr(0, l[first].rfind(",\"crc\"")) + "}"; },
         "line 5 is damaged (it has no checksum)"},
        {"a deal of the snapshot altered", [&](auto& l) { l[1] = replace(l[1], "\"0.5\"", "\"5.0\""); },
         "line 2 is damaged (its checksum does not match)"},
        {"a deal of the snapshot deleted", [&](auto& l) { l.erase(l.begin() + 1); },
         "line 2 is damaged (deal 1 has no member"},  // an account's line, where the deal was
        {"the head altered", [&](auto& l) { l[0] = replace(l[0], "\"deals\":1", "\"deals\":2"); },
         "line 1 is damaged (its checksum does not match)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> damaged = lines;
        c.edit(damaged);
        WriteLines(damaged);
        const std::string text = Text();
        const std::string error = Restart();
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(Text(), text) << c.name << ": the file was changed";
    }
}

// A crash can leave the last write cut short, or written in part: neither
// was acknowledged, since a record is answered only once it is synced.
TEST_F(JournalTest, ATornEndIsDroppedAndChangesGoOnAfterTheLastWholeRecord) {
    const std::vector<std::string> lines = FourRecords();
    std::vector<std::string> whole(lines.begin(), lines.end() - 1);
    WriteLines(whole);
    ASSERT_EQ(Restart(), "");
    const json saved = service->StateJson();
    const std::string garbled = std::string(lines.back().size() / 2, '\0') + lines.back().substr(lines.back().size() / 2);
    const struct {
        const char* name;
        std::string end;
    } cases[] = {
        {"the last record cut short", lines.back().substr(0, lines.back().size() / 2)},
        {"the last record written in part", garbled + "\n"},
        {"the last two records written in part", garbled + "\n" + garbled},
    };
    for (const auto& c : cases) {
        WriteLines(whole);
        Write(Text() + c.end);
        ASSERT_EQ(Restart(), "") << c.name;
        EXPECT_EQ(service->StateJson(), saved) << c.name;
    }
    WriteLines(whole);
    Write(Text() + cases[0].end);
    ASSERT_EQ(Restart(), "");
    NewDeal();  // numbered on after the last whole record, which a restart reads again
    ExpectRestartKeepsTheState();
}

TEST_F(JournalTest, FilesOfTheEarlierFormatsLoad) {
    ASSERT_EQ(Restart(), "");
    json rec = NewDeal();
    Pay(rec);
    const json state = service->StateJson();
    json paid = state["deals"][0];
    json waiting = paid;
    waiting["state"] = "Waiting for payment";
    waiting["paidAt"] = 0;
    json document = state;
    document["format"] = "velk-devd state 1";
    json snapshot = state;
    snapshot["format"] = "velk-devd state 2";
    snapshot["deals"][0] = waiting;
    const json record = {{"feedbackSeq", 0}, {"deals", {paid}}};
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one document over many lines", document.dump(1) + "\n"},
        {"a journal of unnumbered lines", snapshot.dump() + "\n" + record.dump() + "\n"},
    };
    for (const auto& c : cases) {
        Write(c.text);
        ASSERT_EQ(Restart(), "") << c.name;
        EXPECT_EQ(service->StateJson(), state) << c.name;
        EXPECT_EQ(Text().rfind("{\"seq\":", 0), 0u) << c.name << ": not rewritten in the current format";
        ExpectRestartKeepsTheState();
    }
}

}  // namespace
