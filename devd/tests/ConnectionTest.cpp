// Connections that end: after a reply to a malformed or badly framed request,
// or to one that missed its deadline, the connection is closed and nothing
// more on it is served. Crowds of hostile connections hold descriptors only,
// so a normal client is answered at once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Bodies.h"
#include "Bounds.h"
#include "DaemonProcess.h"
#include "Queries.h"
#include "RawHttp.h"

using namespace devd_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kStatusBody = R"({"address":"NOSUCHDEAL"})";  // answered 404: no deal
const std::string kHeadStart = "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\nX-Slow: ";

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(DevdConnection, AfterABadRequestNothingMoreOnTheConnectionIsServed) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const struct {
        const char* seller;  // of the deal the valid request after it creates
        std::string bad;
    } cases[] = {
        {"AFTERBADLINE", "BAD\r\n"},
        {"AFTERHEXLENGTH", "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\nContent-Length: 0x2\r\n\r\n"},
        {"AFTERTWOLENGTHS", "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n"},
        {"AFTERBADJSON", PostText("/api/v1/deal/status", "{not json")},
    };
    for (const auto& c : cases) {
        const int fd = Connect(devd.Port());
        ASSERT_TRUE(SendAll(fd, c.bad + PostText("/api/v1/deal/create", CreateBody(c.seller).dump())));
        EXPECT_EQ(ReadReply(fd).status, 400) << c.seller;
        EXPECT_TRUE(ClosedByPeer(fd, 2s)) << c.seller;
        close(fd);
        EXPECT_EQ(AccountStatus(devd.Port(), c.seller), 404) << c.seller << ": the request after it was served";
    }
    EXPECT_EQ(Post(devd.Port(), "/api/v1/deal/create", CreateBody("AFTERALL").dump()).status, 200);
    EXPECT_EQ(AccountStatus(devd.Port(), "AFTERALL"), 200);
}

TEST(DevdConnection, AConnectionEndsAfterItsBudgetOfRequests) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const int fd = Connect(devd.Port());
    constexpr int kBudget = 100;
    for (int i = 1; i <= kBudget; ++i) {
        ASSERT_TRUE(SendAll(fd, PostText("/api/v1/deal/status", kStatusBody))) << "request " << i;
        ASSERT_EQ(ReadReply(fd).status, 404) << "request " << i;
    }
    EXPECT_TRUE(ClosedByPeer(fd, 2s)) << "still open after " << kBudget << " requests";
    close(fd);
}

// A head dripped a byte at a time ends at the 5 s deadline; one that pauses
// over a second, then. Both are answered 408 and closed.
TEST(DevdConnection, SlowRequestHeadsAreAnswered408AndClosed) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const struct {
        const char* name;
        std::chrono::milliseconds drip;  // 0: none
        double atLeastMs, atMostMs;
    } cases[] = {
        {"dripped past the deadline", 200ms, 4500, 7000},
        {"paused for over a second", 0ms, 900, 3000},
    };
    std::vector<std::thread> threads;
    for (const auto& c : cases)
        threads.emplace_back([&devd, &c] {
            const int fd = Connect(devd.Port());
            const auto start = Clock::now();
            ASSERT_TRUE(SendAll(fd, kHeadStart));
            std::atomic<bool> answered{false};
            std::thread drip([&] {
                while (!answered && c.drip.count()) {
                    send(fd, "x", 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(c.drip);
                }
            });
            const HttpReply reply = ReadReply(fd, 10s);
            answered = true;
            drip.join();
            const double ms = MsSince(start);
            EXPECT_EQ(reply.status, 408) << c.name;
            EXPECT_GE(ms, c.atLeastMs) << c.name;
            EXPECT_LT(ms, c.atMostMs * kSlowdown) << c.name;
            EXPECT_TRUE(ClosedByPeer(fd, 2s)) << c.name;
            close(fd);
        });
    for (auto& t : threads) t.join();
}

// The test's own descriptors: a thousand connections need more than the usual 1024.
bool RaiseDescriptorLimit(rlim_t needed) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= needed) return true;
    if (limit.rlim_max < needed) return false;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST(DevdConnection, AThousandHostileConnectionsDelayANormalClientUnderASecond) {
    if (!RaiseDescriptorLimit(1200)) GTEST_SKIP() << "fewer than 1200 descriptors allowed";
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    std::vector<int> slow, idle;
    for (int i = 0; i < 500; ++i)
        if (const int fd = Connect(devd.Port()); fd >= 0 && SendAll(fd, kHeadStart)) slow.push_back(fd);
    for (int i = 0; i < 500; ++i) {
        const int fd = Connect(devd.Port());
        if (fd >= 0 && SendAll(fd, PostText("/api/v1/deal/status", kStatusBody)) && ReadReply(fd).status == 404)
            idle.push_back(fd);  // kept alive, and silent from now on
    }
    ASSERT_EQ(slow.size() + idle.size(), 1000u);
    std::atomic<bool> done{false};
    std::thread hostile([&] {
        while (!done) {
            for (int fd : slow) send(fd, "x", 1, MSG_NOSIGNAL);
            if (const int fd = Connect(devd.Port()); fd >= 0) {  // and bad lines, one after another
                SendAll(fd, "BAD\r\n\r\n");
                close(fd);
            }
            std::this_thread::sleep_for(100ms);
        }
    });
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(200ms);
        const auto start = Clock::now();
        EXPECT_EQ(Post(devd.Port(), "/api/v1/deal/status", kStatusBody).status, 404) << "request " << i;
        EXPECT_LT(MsSince(start), Bound(1000).count()) << "request " << i;
    }
    done = true;
    hostile.join();
    for (int fd : slow) close(fd);
    for (int fd : idle) close(fd);
}

// Bodies are read by the accept loop as heads are: 600 clients that send
// their head whole and then a byte of body every 0.9 s hold descriptors,
// not the 512 threads, and the account status of a normal client is
// answered at once meanwhile.
TEST(DevdConnection, SixHundredSlowBodiesDelayANormalClientUnderASecond) {
    if (!RaiseDescriptorLimit(700)) GTEST_SKIP() << "fewer than 700 descriptors allowed";
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    ASSERT_EQ(Post(devd.Port(), "/api/v1/deal/create", CreateBody("NORMAL").dump()).status, 200);
    const std::string head = "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n";
    std::vector<int> slow;
    for (int i = 0; i < 600; ++i)
        if (const int fd = Connect(devd.Port()); fd >= 0 && SendAll(fd, head)) slow.push_back(fd);
    ASSERT_EQ(slow.size(), 600u);
    std::atomic<bool> done{false};
    std::thread drip([&] {
        while (!done) {
            for (int fd : slow) send(fd, "x", 1, MSG_NOSIGNAL);
            for (int i = 0; i < 9 && !done; ++i) std::this_thread::sleep_for(100ms);
        }
    });
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(400ms);
        const auto start = Clock::now();
        EXPECT_EQ(AccountStatus(devd.Port(), "NORMAL"), 200) << "request " << i;
        EXPECT_LT(MsSince(start), Bound(1000).count()) << "request " << i;
    }
    done = true;
    drip.join();
    for (int fd : slow) close(fd);
}

}  // namespace
