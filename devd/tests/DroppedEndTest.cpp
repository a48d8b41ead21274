// A state file whose end a crash, or later damage, has spoilt: the daemon
// starts without that end, keeps it byte for byte beside the file as
// FILE.dropped-N (the next free N, none ever removed), and its log names
// the kept file and the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "DaemonProcess.h"
#include "Queries.h"
#include "RawHttp.h"
#include "TempDir.h"

using namespace devd_test;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Where the last line of `text` starts.
size_t LastLine(const std::string& text) { return text.rfind('\n', text.size() - 2) + 1; }

TEST(DevdDroppedEnd, EachDroppedEndIsKeptByteForByteAndNamedInTheLog) {
    TempDir dir("devd-dropped");
    const std::string state = dir.path + "/state.json";
    const std::string cutShort = "a last line without its line end: a write cut by a crash; kept in ";
    const std::string notARecord = "zeros or bytes that are not a record: what a crash can leave; kept in ";
    const std::string checksum =
        "a whole last line whose checksum fails: cut by a crash, or damaged later: if it was acknowledged, it is in ";
    const struct {
        const char* name;
        // Damages the file's text, whose last line is an acknowledged payment; the bytes to drop.
        std::function<std::string(std::string&)> damage;
        const std::string& cause;
        bool paid;  // the payment is still there
    } cases[] = {
        {"the last line cut short",
         [](std::string& t) {
             t.resize(t.size() - 12);
             return t.substr(LastLine(t + "\n"));
         },
         cutShort, false},
        {"a bit flipped in the last line, its line end intact",
         [](std::string& t) {
             const size_t last = LastLine(t);
             t[last + (t.size() - last) / 2] ^= 0x01;
             return t.substr(last);
         },
         checksum, false},
        {"zeros after the last record",
         [](std::string& t) {
             t += std::string(4096, '\0');
             return std::string(4096, '\0');
         },
         notARecord, true},
        {"a line of garbage after the last record",
         [](std::string& t) {
             t += "garbage\n";
             return std::string("garbage\n");
         },
         notARecord, true},
    };
    std::vector<std::pair<std::string, std::string>> kept;  // each kept file and what it must hold
    for (const auto& c : cases) {
        std::string code;
        {
            DaemonProcess devd({"--state", state});
            ASSERT_NE(devd.Port(), 0) << c.name << ": " << devd.Log();
            const HttpReply created = Post(devd.Port(), "/api/v1/deal/create", CreateBody().dump());
            ASSERT_EQ(created.status, 200) << c.name;
            code = json::parse(created.body)["deal"]["code"];
            ASSERT_EQ(Post(devd.Port(), "/dev/v1/deal/pay", json{{"address", code}}.dump()).status, 200) << c.name;
        }  // killed: what was acknowledged is on the disk
        std::string text = TextOf(state);
        const std::string dropped = c.damage(text);
        WriteText(state, text);

        DaemonProcess devd({"--state", state});
        ASSERT_NE(devd.Port(), 0) << c.name << ": " << devd.Log();
        const std::string keptAs = state + ".dropped-" + std::to_string(kept.size() + 1);
        kept.emplace_back(keptAs, dropped);
        EXPECT_NE(devd.Log().find("velk-devd: " + state + ": dropped its last " + std::to_string(dropped.size()) +
                                  " bytes, " + c.cause + keptAs + "\n"),
                  std::string::npos)
            << c.name << ": " << devd.Log();
        EXPECT_EQ(DealState(devd.Port(), code), c.paid ? "Paid" : "Waiting for payment") << c.name;
        for (const auto& [file, bytes] : kept) EXPECT_EQ(TextOf(file), bytes) << c.name << ": " << file;
    }
}

}  // namespace
