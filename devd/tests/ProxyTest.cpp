// velk-devd behind a front server that lets only GET through, as a shop's
// may: a GET whose body is another request (a payment the front server
// would refuse) is refused, and its body never served.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "DaemonProcess.h"
#include "Queries.h"
#include "RawHttp.h"

using namespace devd_test;
using json = nlohmann::json;

namespace {

constexpr int kPollMs = 50;

// A front server of the test's own on a free loopback port. It reads each
// request of its client whole (the head, then as many bytes of body as its
// Content-Length says), answers any method but GET with 403 and closes, and
// passes a GET on to the daemon over a kept-alive connection of its own,
// then the daemon's reply back. One client at a time.
class GetOnlyProxy {
public:
    explicit GetOnlyProxy(int daemonPort) : daemonPort_(daemonPort) {
        listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(listenFd_, 16) == 0 &&
            getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~GetOnlyProxy() {
        done_ = true;
        thread_.join();
        close(listenFd_);
        if (upstream_ >= 0) close(upstream_);
    }
    int Port() const { return port_; }

private:
    void Run() {
        while (!done_) {
            pollfd p{listenFd_, POLLIN, 0};
            if (poll(&p, 1, kPollMs) != 1) continue;
            const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            while (!done_ && Relay(client)) {}
            close(client);
        }
    }
    // One request of `client`; false when its connection is to end.
    bool Relay(int client) {
        std::string request;
        size_t headEnd;
        while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
            if (!Receive(client, request)) return false;
        const std::string head = request.substr(0, headEnd + 4);
        const size_t length = LengthOf(head);
        while (request.size() < head.size() + length)
            if (!Receive(client, request)) return false;
        if (head.compare(0, 4, "GET ") != 0) {
            Answer(client, {403, R"({"result":{"success":false,"message":"forbidden"}})"});
            return false;
        }
        // A kept-alive connection that the daemon has closed meanwhile is
        // found dead by the request: it is tried once more on a new one.
        HttpReply reply;
        for (int attempt = 0; attempt < 2 && reply.status == 0; ++attempt) {
            if (upstream_ < 0) upstream_ = Connect(daemonPort_);
            if (SendAll(upstream_, request.substr(0, head.size() + length))) reply = ReadReply(upstream_);
            if (reply.status == 0) {
                close(upstream_);
                upstream_ = -1;
            }
        }
        if (reply.status == 0) reply = {502, R"({"result":{"success":false,"message":"bad gateway"}})"};
        Answer(client, reply);
        return true;
    }
    bool Receive(int fd, std::string& into) const {
        pollfd p{fd, POLLIN, 0};
        char buf[16384];
        if (poll(&p, 1, 5000) != 1) return false;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) into.append(buf, (size_t)n);
        return n > 0;
    }
    static size_t LengthOf(std::string head) {
        for (char& c : head) c = (char)std::tolower((unsigned char)c);
        const size_t at = head.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }
    static void Answer(int client, const HttpReply& reply) {
        SendAll(client, "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n" +
                            "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
    }

    const int daemonPort_;
    int listenFd_ = -1, port_ = 0, upstream_ = -1;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(DevdBehindAFrontServer, AGetWhoseBodyIsAPaymentPaysNothing) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const HttpReply created = Post(devd.Port(), "/api/v1/deal/create", CreateBody().dump());
    ASSERT_EQ(created.status, 200);
    const std::string code = json::parse(created.body)["deal"]["code"];
    GetOnlyProxy proxy(devd.Port());
    ASSERT_NE(proxy.Port(), 0);
    const std::string pay = PostText("/dev/v1/deal/pay", json{{"address", code}}.dump());
    const std::string get = "GET /api/v1/account/status?address=S HTTP/1.1\r\nHost: x\r\n";

    EXPECT_EQ(Send(proxy.Port(), pay).status, 403) << "the front server's fence";
    EXPECT_EQ(Send(proxy.Port(), get + "\r\n").status, 200) << "a GET goes through";
    EXPECT_EQ(Send(proxy.Port(), get + "Content-Length: " + std::to_string(pay.size()) + "\r\n\r\n" + pay).status, 400);
    EXPECT_EQ(Send(proxy.Port(), get + "\r\n").status, 200) << "the front server goes on";
    EXPECT_EQ(DealState(devd.Port(), code), "Waiting for payment");
}

}  // namespace
