// kill -9 under concurrent writers, again and again: after each restart every
// acknowledged change is there, and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "DaemonProcess.h"
#include "RawHttp.h"

using namespace devd_test;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kCycles = 4;
constexpr int kWriters = 8;
constexpr auto kWriting = std::chrono::milliseconds(400);

const std::string kCreate = CreateBody().dump();

// Shared by the writers of all cycles and kept across restarts, so each check also covers deals
// from earlier cycles. Writers take the mutex; ExpectAll reads without it, because it runs only
// when no writer is alive.
struct Acknowledged {
    std::mutex mutex;
    std::map<std::string, bool> paid;  // payment address: its payment acknowledged
};

// Creates deals and pays each, until the daemon is gone.
void Write(int port, Acknowledged& acked) {
    for (;;) {
        HttpReply created = Post(port, "/api/v1/deal/create", kCreate);
        // A status other than 200 is the way out of this loop, and the join after the kill depends
        // on it.
        if (created.status != 200) return;
        const std::string address = json::parse(created.body)["deal"]["payment"]["address"];
        {
            std::lock_guard<std::mutex> lock(acked.mutex);
            // Recorded before the payment is sent, so a kill between the two replies still leaves
            // the deal itself to be checked.
            acked.paid[address] = false;
        }
        if (Post(port, "/dev/v1/deal/pay", json{{"address", address}}.dump()).status != 200) return;
        std::lock_guard<std::mutex> lock(acked.mutex);
        acked.paid[address] = true;
    }
}

// Each acknowledged deal is there, paid when its payment was acknowledged.
void ExpectAll(int port, const Acknowledged& acked, int cycle) {
    for (const auto& [address, paid] : acked.paid) {
        const HttpReply r = Post(port, "/api/v1/deal/status", json{{"address", address}}.dump());
        ASSERT_EQ(r.status, 200) << "cycle " << cycle << ": deal " << address << " lost";
        const std::string state = json::parse(r.body)["deal"]["state"];
        // Nothing is asserted for an unpaid entry: the payment may have been saved although the
        // kill cut off its reply, so either state is right.
        if (paid) { EXPECT_EQ(state, "Paid") << "cycle " << cycle << ": the payment of " << address << " lost"; }
    }
}

TEST(DevdCrash, EveryAcknowledgedChangeSurvivesKill9UnderConcurrentWriters) {
    char dir[] = "/tmp/devd-crash-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string state = std::string(dir) + "/state.json";
    Acknowledged acked;
    // Runs kCycles + 1 times: the last start only checks what the last kill left behind.
    for (int cycle = 0; cycle <= kCycles; ++cycle) {
        // The state file lies in the test's own directory, because the one DaemonProcess makes is
        // removed with each object.
        DaemonProcess devd({"--state", state});
        ASSERT_NE(devd.Port(), 0) << devd.Log();
        ExpectAll(devd.Port(), acked, cycle);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
        if (cycle == kCycles) break;
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i) writers.emplace_back(Write, devd.Port(), std::ref(acked));
        std::this_thread::sleep_for(kWriting);
        // Sent while the writers are still posting, so the kill can land at any point of a save.
        devd.Signal(SIGKILL);
        for (std::thread& w : writers) w.join();
    }
    // Requires more than 32 deals, over one per writer and cycle on average.
    EXPECT_GT(acked.paid.size(), (size_t)kCycles * kWriters) << "too few changes to tell";
    fs::remove_all(dir);
}

}  // namespace
