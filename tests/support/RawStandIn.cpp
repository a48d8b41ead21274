/*
 * Plays a scripted HTTP daemon over plain sockets. The constructor opens the listening socket and
 * starts one thread, which accepts a connection, reads its request, records the request line,
 * waits out the delay and sends the scripted bytes unparsed. The test's thread and the serving
 * thread share the recorded lines under a mutex and an atomic stop flag, which the destructor sets
 * before it joins the thread. Two free functions build whole or cut-off responses to feed it.
 */
#include "RawStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

constexpr std::size_t kMaxConnections = 200;
constexpr auto kLifetime = std::chrono::seconds(60);
// Bounds each wait, so a stop request is noticed within about this time even when no data or
// connection arrives.
constexpr int kPollMs = 50;

// Waits until fd is readable; false when stopping or the time is up.
bool Readable(int fd, const std::atomic<bool>& stopping, std::chrono::steady_clock::time_point deadline) {
    while (!stopping && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) > 0) return true;
    }
    return false;
}

// Knows just these two spellings of the header and takes a request without either as having no
// body. stoul skips the space after the colon and stops at the line end.
std::size_t ContentLength(const std::string& head) {
    for (const std::string name : {"Content-Length:", "content-length:"}) {
        const std::size_t at = head.find(name);
        if (at != std::string::npos) return std::stoul(head.substr(at + name.size()));
    }
    return 0;
}

// Reads one request, head and body, and returns its request line.
std::string ReadRequest(int fd, const std::atomic<bool>& stopping, std::chrono::steady_clock::time_point deadline) {
    std::string data;
    std::size_t headEnd = std::string::npos;
    char buf[8192];
    while (Readable(fd, stopping, deadline)) {
        const ssize_t got = recv(fd, buf, sizeof buf, 0);
        if (got <= 0) break;
        data.append(buf, static_cast<std::size_t>(got));
        if (headEnd == std::string::npos) headEnd = data.find("\r\n\r\n");
        // The 4 is the blank line's own length: a 100-byte head with Content-Length 20 is complete
        // at 124 bytes. Without this test the loop would wait for more from a client that is
        // itself waiting for the answer.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + ContentLength(data.substr(0, headEnd))) break;
    }
    return data.substr(0, data.find("\r\n"));
}

// A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
// gone away into an error return here, where SIGPIPE would end the test process.
void SendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string Head(int status, std::size_t length, const std::string& extraHeaders) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Reply\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n";
}

}  // namespace

RawStandIn::RawStandIn(std::vector<Response> responses, std::chrono::milliseconds answerDelay, bool holdAfter)
    : responses_(std::move(responses)), answerDelay_(answerDelay), holdAfter_(holdAfter) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("raw stand-in cannot listen");
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() uses the listener and the members set up above.
    thread_ = std::thread([this] { serve(); });
}

RawStandIn::~RawStandIn() {
    stopping_ = true;
    thread_.join();
    // The held connections are closed only after the join: until then the serving thread may still
    // add to held_, which has no lock.
    for (int fd : held_) close(fd);
    close(listener_);
}

std::string RawStandIn::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> RawStandIn::requestLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requestLines_;
}

void RawStandIn::serve() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    for (std::size_t n = 0; n < kMaxConnections && Readable(listener_, stopping_, deadline); ++n) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept still uses up its n, so it counts towards the limit and moves the script
        // on by one response.
        if (connection < 0) continue;
        const std::string line = ReadRequest(connection, stopping_, deadline);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requestLines_.push_back(line);
        }
        const auto answerAt = std::chrono::steady_clock::now() + answerDelay_;
        // Sleeps in short steps so that a long delay does not hold up the destructor.
        while (!stopping_ && std::chrono::steady_clock::now() < answerAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // With two responses, connections 0, 1, 2 and 3 get responses 0, 1, 1 and 1. An empty list
        // gives nullopt, so every connection is held unanswered.
        answer(connection, responses_.empty() ? Response{} : responses_[std::min(n, responses_.size() - 1)]);
    }
}

void RawStandIn::answer(int connection, const Response& response) {
    if (!response) {
        held_.push_back(connection);
        return;
    }
    SendAll(connection, *response);
    if (holdAfter_) {
        held_.push_back(connection);
        return;
    }
    shutdown(connection, SHUT_WR);
    close(connection);
}

std::string HttpResponse(const std::string& body, int status, const std::string& extraHeaders) {
    return Head(status, body.size(), extraHeaders) + body;
}

// The length in the head is that of the whole body: for a 10-byte body and sent 4, it promises 10
// and 4 follow.
std::string CutOffResponse(const std::string& body, std::size_t sent) {
    return Head(200, body.size(), "") + body.substr(0, sent);
}
