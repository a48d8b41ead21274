// The real daemon against clients that are slow, idle, hostile or many:
// nobody starves the others, a stop is prompt, and bodies are bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "DaemonProcess.h"
#include "RawHttp.h"

using namespace devd_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kStatusBody = R"({"address":"NOSUCHDEAL"})";  // answered 404: no deal
constexpr size_t kMB = 1 << 20;

// Connections that have sent part of a request and drip a byte now and then.
class Drippers {
public:
    // Each request stops inside the value of X-Slow, with no blank line after it, so the head
    // stays unfinished and every further byte only lengthens that value. A connection that could
    // not be made or written to is left out of the list, which is why a test compares Count() with
    // the number it asked for.
    Drippers(int port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = Connect(port);
            if (fd >= 0 && SendAll(fd, "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\nX-Slow: ")) fds_.push_back(fd);
        }
        // Started only once fds_ is filled; the list does not change after that, so the thread
        // reads it without a lock.
        thread_ = std::thread([this] {
            while (!done_) {
                // The daemon may have closed the connection by now; without MSG_NOSIGNAL the write
                // could raise SIGPIPE and end the whole test program.
                for (int fd : fds_) send(fd, "x", 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(200ms);
            }
        });
    }
    ~Drippers() {
        // The thread is joined before the sockets are closed, or it could write to a descriptor
        // number already given to another connection. The join can wait out one sleep of 200 ms.
        done_ = true;
        thread_.join();
        for (int fd : fds_) close(fd);
    }
    size_t Count() const { return fds_.size(); }

private:
    std::vector<int> fds_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Connections that never send a byte, held open until the object goes.
struct Idlers {
    Idlers(int port, int count) {
        for (int i = 0; i < count; ++i)
            if (const int fd = Connect(port); fd >= 0) fds.push_back(fd);
    }
    ~Idlers() {
        for (int fd : fds) close(fd);
    }
    std::vector<int> fds;
};

// Milliseconds, which a failing check prints readably.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(DevdLoad, SlowAndIdleConnectionsDelayNobodyElse) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    Idlers idle(devd.Port(), 50);
    Drippers slow(devd.Port(), 50);
    // Stops here if some of the 100 connections failed, since the times below would then be
    // measured under a smaller load.
    ASSERT_EQ(idle.fds.size() + slow.Count(), 100u);
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        // Post opens a new connection for each request, so the time includes being accepted while
        // the 100 others are held open.
        EXPECT_EQ(Post(devd.Port(), "/api/v1/deal/status", kStatusBody).status, 404);
        EXPECT_LT(MsSince(start), 1000) << "request " << i;
        std::this_thread::sleep_for(200ms);
    }
}

TEST(DevdLoad, SigtermEndsTheDaemonWithinTwoSecondsWhateverItsClientsDo) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    Drippers slow(devd.Port(), 3);
    Idlers idle(devd.Port(), 20);
    const int halfBody = Connect(devd.Port());
    ASSERT_TRUE(SendAll(halfBody, PostText("/api/v1/deal/status", kStatusBody).substr(0, 100)));
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    devd.Signal(SIGTERM);
    const auto status = devd.WaitExit(2s);
    ASSERT_TRUE(status.has_value()) << "still running 2 s after SIGTERM";
    EXPECT_LT(MsSince(start), 2000);
    // WaitExit gives the raw wait status: a daemon killed by the signal, rather than one that
    // handled it and returned 0, fails here.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    close(halfBody);
}

// Nagle's algorithm would hold each reply's second write for the client's
// delayed acknowledgement, some 40 ms. The best of a few tries, for a busy machine.
TEST(DevdLoad, FourRequestsOnAKeptAliveConnectionTakeUnder10Milliseconds) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    double bestMs = 1e9;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = Connect(devd.Port());
        ASSERT_GE(fd, 0);
        // The clock starts after the connection is made, so only the four round trips count. A
        // single 40 ms hold in every try is enough to fail the check.
        const auto start = Clock::now();
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(SendAll(fd, PostText("/api/v1/deal/status", kStatusBody)));
            ASSERT_EQ(ReadReply(fd).status, 404) << "request " << i;
        }
        bestMs = std::min(bestMs, MsSince(start));
        close(fd);
    }
    EXPECT_LT(bestMs, 10);
}

// Sends `request` and then `chunks` pieces of body, stopping when the daemon
// answers; the reply.
HttpReply SendWhileReading(int port, const std::string& request, const std::string& chunk, size_t chunks) {
    const int fd = Connect(port);
    std::atomic<bool> answered{false};
    // Sending has a thread of its own because the daemon may answer and stop reading long before
    // 200 MB are through: a lone thread would block in send with the socket buffers full and never
    // get to the reply.
    std::thread sender([&] {
        if (!SendAll(fd, request)) return;
        for (size_t i = 0; i < chunks && !answered && SendAll(fd, chunk); ++i) {}
    });
    HttpReply reply = ReadReply(fd, 10s);
    answered = true;
    // Wakes a sender still blocked in send, so it has to come before the join; the close comes
    // after it, so that the sender never uses a descriptor that has been given away.
    shutdown(fd, SHUT_RDWR);
    sender.join();
    close(fd);
    return reply;
}

// One chunk as chunked encoding frames it, its size in hex: the 24 bytes of kStatusBody become
// "18", a line end, the data and a line end.
std::string ChunkOf(const std::string& data) {
    char head[32];
    snprintf(head, sizeof head, "%zx\r\n", data.size());
    return head + data + "\r\n";
}

TEST(DevdLoad, BodiesOver1MBAreRefusedHoweverFramedInBoundedMemory) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const std::string post = "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\n";
    const std::string chunked = post + "Transfer-Encoding: chunked\r\n\r\n", end = "0\r\n\r\n";
    const std::string mb(kMB, 'x');
    // The 404 of the small body shows that chunked bodies are read as such, so a 413 is due to
    // size alone. The big ones are all 200 MB: 3200 chunks of 65,536 bytes, c800000 in hex and
    // 209715200 are the same number. The two that announce it at once can be refused before any
    // body arrives.
    const struct {
        const char* name;
        std::string request, chunk;  // the request, then `chunks` times `chunk`
        size_t chunks;
        int status;
    } cases[] = {
        {"chunked, small", chunked + ChunkOf(kStatusBody) + end, "", 0, 404},
        {"chunked, one chunk of 1 MB and a byte", chunked + ChunkOf(mb + "x") + end, "", 0, 413},
        {"chunked, 200 MB in chunks of 64 kB", chunked, ChunkOf(std::string(64 * 1024, 'x')), 200 * 16, 413},
        {"chunked, one chunk of 200 MB", chunked + "c800000\r\n", mb, 200, 413},
        {"Content-Length of 200 MB", post + "Content-Length: 209715200\r\n\r\n", mb, 200, 413},
    };
    const long before = devd.PeakKb();
    for (const auto& c : cases)
        EXPECT_EQ(SendWhileReading(devd.Port(), c.request, c.chunk, c.chunks).status, c.status) << c.name;
    // The peak covers all five cases in one reading. 32 MB is far below the 200 MB sent, so a body
    // kept whole would show.
    EXPECT_LT(devd.PeakKb() - before, 32 * 1024) << "kB more at the peak";
    EXPECT_EQ(Post(devd.Port(), "/api/v1/deal/status", kStatusBody).status, 404);  // still serving
}

TEST(DevdLoad, ABodyLengthGivenTwiceIsRefusedAndTheConnectionClosed) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const std::string length = "Content-Length: " + std::to_string(kStatusBody.size()) + "\r\n";
    // The same length twice, two lengths that differ, and a length beside chunked framing: even
    // two that agree are refused.
    const std::string heads[] = {length + length, length + "Content-Length: 3\r\n",
                                 length + "Transfer-Encoding: chunked\r\n"};
    for (const std::string& head : heads) {
        const int fd = Connect(devd.Port());
        ASSERT_TRUE(SendAll(fd, "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\n" + head + "\r\n" + kStatusBody));
        EXPECT_EQ(ReadReply(fd).status, 400) << head;
        // With the body's end in doubt, whatever follows on the connection could be taken for
        // another request, so a 400 alone is not enough.
        EXPECT_TRUE(ClosedByPeer(fd, 2s)) << head;
        close(fd);
    }
}

}  // namespace
