#include "FrontServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

#include "RawHttp.h"

namespace devd_test {

namespace {

constexpr int kPollMs = 50;

bool Receive(int fd, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    char buf[16384];
    if (poll(&p, 1, 5000) != 1) return false;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n > 0) into.append(buf, (size_t)n);
    return n > 0;
}

size_t LengthOf(std::string head) {
    for (char& c : head) c = (char)std::tolower((unsigned char)c);
    const size_t at = head.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
}

void Answer(int client, const HttpReply& reply) {
    SendAll(client, "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n" +
                        "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
}

}  // namespace

FrontServer::FrontServer(int daemonPort, std::function<bool(const std::string&)> lets)
    : daemonPort_(daemonPort), lets_(std::move(lets)) {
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

FrontServer::~FrontServer() {
    done_ = true;
    thread_.join();
    close(listenFd_);
    if (upstream_ >= 0) close(upstream_);
}

void FrontServer::Run() {
    while (!done_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, kPollMs) != 1) continue;
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        while (!done_ && Relay(client)) {}
        close(client);
    }
}

bool FrontServer::Relay(int client) {
    std::string request;
    size_t headEnd;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
        if (!Receive(client, request)) return false;
    const std::string head = request.substr(0, headEnd + 4);
    const size_t length = LengthOf(head);
    while (request.size() < head.size() + length)
        if (!Receive(client, request)) return false;
    if (!lets_(head)) {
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

}  // namespace devd_test
