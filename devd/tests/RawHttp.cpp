#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace devd_test {

namespace {

using Clock = std::chrono::steady_clock;

// Appends what arrives within the time left; false on timeout, error or end.
bool ReadMore(int fd, std::string& into, Clock::time_point end) {
    // The deadline is fixed by the caller, so a peer that drips single bytes cannot stretch the
    // wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, (int)left) <= 0) return false;
    char buf[65536];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    into.append(buf, (size_t)n);
    return true;
}

}  // namespace

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

bool SendAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
        // One send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a closed
        // peer into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

HttpReply ReadReply(int fd, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::string text;
    size_t headEnd;
    while ((headEnd = text.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore(fd, text, end)) return {};
    size_t length = 0;
    const std::string head = text.substr(0, headEnd);
    // Starting at the first CRLF skips the status line.
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        static const std::string kLength = "content-length:";
        std::string name = head.substr(at + 2, kLength.size());
        for (char& c : name) c = (char)std::tolower((unsigned char)c);
        // Without this header the length stays 0 and the body is empty.
        if (name == kLength) length = std::strtoul(head.c_str() + at + 2 + kLength.size(), nullptr, 10);
    }
    while (text.size() < headEnd + 4 + length)
        if (!ReadMore(fd, text, end)) return {};
    HttpReply reply;
    reply.status = std::atoi(text.c_str() + text.find(' ') + 1);
    // Bytes beyond the announced length are dropped, so keep one request outstanding per
    // connection.
    reply.body = text.substr(headEnd + 4, length);
    return reply;
}

std::string PostText(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

HttpReply Send(int port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) return {};
    HttpReply reply = SendAll(fd, request) ? ReadReply(fd) : HttpReply{};
    close(fd);
    return reply;
}

HttpReply Post(int port, const std::string& path, const std::string& body) {
    return Send(port, PostText(path, body));
}

HttpReply Get(int port, const std::string& target) {
    return Send(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

bool ClosedByPeer(int fd, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::string dropped;
    while (ReadMore(fd, dropped, end)) dropped.clear();
    // ReadMore also returns false on a timeout; only the clock tells that from a close.
    return Clock::now() < end;
}

}  // namespace devd_test
