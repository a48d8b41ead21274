#include "Connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Limits.h"

namespace devd {

namespace {

// Room for the request line, the headers and the framing of a chunked body
// of kMaxBody: more is refused without being read.
constexpr size_t kRequestAllowance = kMaxBody + kMaxBody / 4 + 64 * 1024;
// After a reply to a request that is cut off, unread input is drained this
// long so that closing does not reset the connection before the client reads.
constexpr int kLingerMs = 500;

using Clock = std::chrono::steady_clock;

void AddressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    auto* sa = reinterpret_cast<sockaddr*>(&addr);
    if ((peer ? ::getpeername(sock, sa, &len) : ::getsockname(sock, sa, &len)) != 0) return;
    char text[INET6_ADDRSTRLEN] = "";
    if (addr.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

}  // namespace

bool Connection::Await(short events, int timeoutMs) const {
    pollfd fds[2] = {{sock_, events, 0}, {stopFd_, POLLIN, 0}};
    int n;
    do n = ::poll(fds, 2, timeoutMs);
    while (n < 0 && errno == EINTR);
    return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool Connection::AwaitRequest() { return begin_ < end_ || Await(POLLIN, kIdleSeconds * 1000); }

void Connection::BeginRequest() {
    deadline_ = Clock::now() + std::chrono::seconds(kRequestSeconds);
    allowance_ = kRequestAllowance;
}

int Connection::ReadWaitMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return (int)std::clamp<long long>(left, 0, kReadPauseSeconds * 1000);
}

bool Connection::is_readable() const { return begin_ < end_ || Await(POLLIN, ReadWaitMs()); }

bool Connection::is_writable() const { return Await(POLLOUT, kWriteSeconds * 1000); }

ssize_t Connection::read(char* ptr, size_t size) {
    if (begin_ == end_) {
        if (allowance_ == 0) {
            overflowed_ = true;
            return -1;
        }
        const int waitMs = ReadWaitMs();
        if (waitMs == 0 || !Await(POLLIN, waitMs)) return -1;
        ssize_t n;
        do n = ::recv(sock_, buf_, std::min(sizeof buf_, allowance_), 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return n;
        begin_ = 0;
        end_ = (size_t)n;
        allowance_ -= (size_t)n;
    }
    const size_t k = std::min(size, end_ - begin_);
    std::memcpy(ptr, buf_ + begin_, k);
    begin_ += k;
    return (ssize_t)k;
}

ssize_t Connection::write(const char* ptr, size_t size) {
    if (!Await(POLLOUT, kWriteSeconds * 1000)) return -1;
    ssize_t n;
    do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
}

void Connection::get_remote_ip_and_port(std::string& ip, int& port) const { AddressOf(sock_, true, ip, port); }

void Connection::get_local_ip_and_port(std::string& ip, int& port) const { AddressOf(sock_, false, ip, port); }

void Connection::Close() {
    ::shutdown(sock_, SHUT_WR);
    if (ClosingAfterReply()) {
        const auto until = Clock::now() + std::chrono::milliseconds(kLingerMs);
        for (auto now = Clock::now(); now < until; now = Clock::now()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            if (!Await(POLLIN, (int)left) || ::recv(sock_, buf_, sizeof buf_, 0) <= 0) break;
        }
    }
    ::close(sock_);
}

}  // namespace devd
