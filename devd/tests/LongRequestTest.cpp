// Requests that take long to parse, to merge or to show hold the lock no
// longer than any other: another client's change is answered within 50 ms
// meanwhile. (The time each holds it is in bench/devd-state.)
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "Bounds.h"
#include "DaemonProcess.h"
#include "RawHttp.h"

using namespace devd_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

namespace {

// Also the least number of creations that must fit in meanwhile for the measurement to count.
constexpr int kLongRequests = 5;

// 110,000 urls of a few letters each: 0.9 MB.
json ManyUrls() {
    json urls = json::array();
    for (int i = 0; i < 110000; ++i) {
        std::string name;
        // Base 26 with the lowest digit first: 0 gives "a", 25 "z", 26 "ab". The test for an empty
        // name lets 0 have its one letter. No two numbers share a name, and none below 110,000
        // needs more than four letters.
        for (int n = i; name.empty() || n > 0; n /= 26) name += (char)('a' + n % 26);
        urls.push_back("+" + name);
    }
    return urls;
}

TEST(DevdLoad, LongRequestsDelayNoOtherClient) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    json paidWords = CreateBody();
    paidWords["at"] = "";
    // get_ref appends to the string inside the JSON value instead of copying it each time. The
    // result is 1,000,000 bytes, which leaves some 48 kB below 1 MB for the rest of the body.
    for (int i = 0; i < 200000; ++i) paidWords["at"].get_ref<std::string&>() += "Paid ";
    const HttpReply created = Post(devd.Port(), "/api/v1/deal/create", paidWords.dump());
    ASSERT_EQ(created.status, 200);
    const std::string code = json::parse(created.body)["deal"]["code"];
    const struct {
        const char* name;
        std::string path, body;
    } cases[] = {
        {"a client/update of 110,000 urls", "/api/v1/client/update",
         json{{"address", "S"}, {"date", Today()}, {"sign", "SIG"}, {"url", ManyUrls()}}.dump()},
        {"the status of a deal whose site says Paid 200,000 times", "/api/v1/deal/status",
         json{{"address", code}}.dump()},
    };
    for (const auto& c : cases) {
        // A body over 1 MB would be refused for its size, and the long work under test would never
        // run.
        ASSERT_LT(c.body.size(), (size_t)1 << 20) << c.name;
        std::atomic<bool> done{false};
        std::atomic<int> served{0};
        std::thread longOnes([&] {
            // One after another, so the daemon is busy with them for the whole of the loop below;
            // only replies of 200 are counted.
            for (int i = 0; i < kLongRequests; ++i) served += Post(devd.Port(), c.path, c.body).status == 200;
            done = true;
        });
        double slowestMs = 0;
        int probes = 0;
        while (!done) {
            const auto start = Clock::now();
            // A creation changes the state, so it has to wait for the lock if a long request holds
            // it.
            EXPECT_EQ(Post(devd.Port(), "/api/v1/deal/create", CreateBody().dump()).status, 200);
            slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++probes;
            std::this_thread::sleep_for(10ms);
        }
        longOnes.join();
        EXPECT_EQ(served, kLongRequests) << c.name;
        // With fewer creations than long requests, some of those may have run with none beside
        // them, and the slowest time would prove little.
        EXPECT_GE(probes, kLongRequests) << c.name << ": too quick to tell";
        EXPECT_LT(slowestMs, Bound(50).count()) << c.name << ", with " << probes << " creations meanwhile";
    }
}

}  // namespace
