/*
 * Serves one request of a client to the HTTP code as a stream: reads come from the input already
 * collected, writes go to the socket. BeginRequest sets the range that read may hand out, and
 * EndRequest removes it and readies the reader for the next request. Waits on the socket go
 * through Await, which the stop descriptor ends too.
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

void AddressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    auto* sa = reinterpret_cast<sockaddr*>(&addr);
    // On failure `ip` and `port` keep the caller's values.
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
    // Stop wins over a ready socket. A hang-up or error on the client also counts as ready, so
    // that the following recv or send reports it.
    return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

void Connection::BeginRequest() {
    begin_ = client_.reader.Begin();
    end_ = client_.reader.Size();
}

void Connection::EndRequest() {
    // Only the served request is removed: of 300 bytes with end_ at 200, the last 100 move to the
    // front as the start of the next one. The reader is reset because its offsets count from the
    // front.
    client_.input.erase(0, end_);
    begin_ = end_ = 0;
    client_.reader.Reset();
    client_.requestStart = client_.lastByte = Clock::now();
}

bool Connection::AwaitNextRequest(int ms) {
    using State = RequestReader::State;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Read before waiting, since the next request may already lie in the input. A refused
        // request gives false, as do a timeout, a stop and a closed connection.
        const State state = client_.reader.Read(client_.input);
        if (state != State::kPartial) return state == State::kWhole;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left < 0 || !Await(POLLIN, (int)left)) return false;
        char buf[kReadSize];
        ssize_t n;
        do n = ::recv(client_.fd, buf, sizeof buf, MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return false;  // the acceptor sees the end, or the error, again
        if (client_.input.empty()) client_.requestStart = Clock::now();
        client_.lastByte = Clock::now();
        client_.input.append(buf, (size_t)n);
    }
}

bool Connection::is_writable() const { return Await(POLLOUT, kWriteSeconds * 1000); }

ssize_t Connection::read(char* ptr, size_t size) {
    // Stops at the end of this request even if more input follows: with begin_ 120, end_ 200 and
    // room for 4096 it gives 80 bytes, then 0.
    const size_t k = std::min(size, end_ - begin_);
    std::memcpy(ptr, client_.input.data() + begin_, k);
    begin_ += k;
    return (ssize_t)k;
}

// All of it or nothing: the socket does not block, so a reply larger than
// its buffer goes out as the client takes it, within kWriteSeconds.
ssize_t Connection::write(const char* ptr, size_t size) {
    const auto end = Clock::now() + std::chrono::seconds(kWriteSeconds);
    for (size_t done = 0; done < size;) {
        // Worked out anew each round, so the limit holds for the whole reply and a client that
        // takes a little at a time cannot extend it.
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
