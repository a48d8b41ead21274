// A front server of the tests' own on a free loopback port, standing where a
// shop's would before velk-devd. It reads each request of its client whole
// (the head, then as many bytes of body as its Content-Length says), answers
// one that its rule refuses with 403 and closes, and passes any other on to
// the daemon over a kept-alive connection of its own, then the daemon's
// reply back. One client at a time.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace devd_test {

class FrontServer {
public:
    // `lets`: whether the request of this head (up to its blank line) goes on.
    FrontServer(int daemonPort, std::function<bool(const std::string& head)> lets);
    ~FrontServer();
    FrontServer(const FrontServer&) = delete;
    FrontServer& operator=(const FrontServer&) = delete;
    int Port() const { return port_; }

private:
    void Run();
    // One request of `client`; false when its connection is to end.
    bool Relay(int client);

    const int daemonPort_;
    const std::function<bool(const std::string&)> lets_;
    int listenFd_ = -1, port_ = 0, upstream_ = -1;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace devd_test
