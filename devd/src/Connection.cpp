/*
 * Gives the HTTP library a client's socket as a stream, with the bytes already held in
 * client_.input handed out before the socket is asked for more. begin_ marks how far that input
 * has been read, deadline_ bounds the time for reading a request, and allowance_ counts the bytes
 * it may still take from the socket. BeginRequest must run before a request is read and EndRequest
 * after it, so that AwaitNextHead then appends to input that holds unread bytes only. The waits go
 * through Await, which also watches the stop descriptor.
 */
#include "Connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Limits.h"

namespace devd {

namespace {

// Room for the request line, the headers and the framing of a chunked body
// of kMaxBody: more is refused without being read.
constexpr size_t kRequestAllowance = kMaxBody + kMaxBody / 4 + kMaxHead;
constexpr size_t kReadSize = 16384;

// When the socket call fails, ip and port keep what the caller put there; for another address
// family only ip is changed, to an empty text.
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
    pollfd fds[2] = {{client_.fd, events, 0}, {stopFd_, POLLIN, 0}};
    int n;
    do n = ::poll(fds, 2, timeoutMs);
    while (n < 0 && errno == EINTR);
    // The stop descriptor wins even when the socket is ready too. An error or hang-up on the
    // socket counts as ready, so that the following recv or send reports it.
    return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

// A request's time runs from its first byte (which the acceptor saw come).
void Connection::BeginRequest() {
    deadline_ = client_.requestStart + std::chrono::seconds(kRequestSeconds);
    const size_t buffered = client_.input.size() - begin_;
    // Bytes already buffered count against the allowance; the comparison keeps the unsigned
    // subtraction from wrapping.
    allowance_ = kRequestAllowance > buffered ? kRequestAllowance - buffered : 0;
}

void Connection::EndRequest() {
    // What lies past begin_ belongs to the next request and stays.
    client_.input.erase(0, begin_);
    begin_ = 0;
    const auto now = Clock::now();
    client_.requestStart = client_.lastByte = now;
}

bool Connection::AwaitNextHead(int ms) {
    if (!Await(POLLIN, ms)) return false;
    char buf[kReadSize];
    ssize_t n;
    do n = ::recv(client_.fd, buf, sizeof buf, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;  // the acceptor sees the end, or the error, again
    const size_t before = client_.input.size();
    if (before == 0) client_.requestStart = Clock::now();
    client_.lastByte = Clock::now();
    client_.input.append(buf, (size_t)n);
    // If the input ended in "\r\n\r" and "\n" comes now, `before` lets the search step back three
    // bytes and find the blank line.
    return HasWholeHead(client_.input, before);
}

bool Connection::TimedOut() const { return Clock::now() >= deadline_; }

int Connection::ReadWaitMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return (int)std::clamp<long long>(left, 0, kReadPauseSeconds * 1000);
}

bool Connection::is_readable() const { return begin_ < client_.input.size() || Await(POLLIN, ReadWaitMs()); }

bool Connection::is_writable() const { return Await(POLLOUT, kWriteSeconds * 1000); }

ssize_t Connection::read(char* ptr, size_t size) {
    std::string& input = client_.input;
    if (begin_ == input.size()) {
        if (allowance_ == 0) {
            // Makes ClosingAfterReply true, since the rest of the request stays unread.
            overflowed_ = true;
            return -1;
        }
        const int waitMs = ReadWaitMs();
        if (waitMs == 0 || !Await(POLLIN, waitMs)) return -1;
        char buf[kReadSize];
        ssize_t n;
        // Capped by the allowance, so the subtraction below cannot wrap.
        do n = ::recv(client_.fd, buf, std::min(sizeof buf, allowance_), 0);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return n;
        input.assign(buf, (size_t)n);
        begin_ = 0;
        allowance_ -= (size_t)n;
    }
    const size_t k = std::min(size, input.size() - begin_);
    std::memcpy(ptr, input.data() + begin_, k);
    begin_ += k;
    return (ssize_t)k;
}

// All of it or nothing: the socket does not block, so a reply larger than
// its buffer goes out as the client takes it, within kWriteSeconds.
ssize_t Connection::write(const char* ptr, size_t size) {
    const auto end = Clock::now() + std::chrono::seconds(kWriteSeconds);
    for (size_t done = 0; done < size;) {
        // Counted anew each round, so a client that takes a few bytes at a time cannot stretch the
        // limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || !Await(POLLOUT, (int)left)) return -1;
        const ssize_t n = ::send(client_.fd, ptr + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n < 0) return -1;
        done += (size_t)n;
    }
    return (ssize_t)size;
}

void Connection::get_remote_ip_and_port(std::string& ip, int& port) const { AddressOf(client_.fd, true, ip, port); }

void Connection::get_local_ip_and_port(std::string& ip, int& port) const { AddressOf(client_.fd, false, ip, port); }

}  // namespace devd
