#include "HttpServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "Limits.h"
#include "WorkerPool.h"

namespace devd {

namespace {

thread_local Connection* tCurrent = nullptr;

}  // namespace

HttpServer::HttpServer() : stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    new_task_queue = [] { return new WorkerPool(kMaxConnections); };
}

HttpServer::~HttpServer() {
    if (stopFd_ >= 0) ::close(stopFd_);
}

int HttpServer::Bind(const std::string& host, int port) {
    const int bound = port == 0 ? std::max(bind_to_any_port(host), 0) : bind_to_port(host, port) ? port : 0;
    // The library listens with a small backlog of its own; listening again resizes it.
    if (bound && ::listen(svr_sock_, kListenBacklog) != 0) return 0;
    return bound;
}

void HttpServer::Shutdown() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);  // fails only when already set
    stop();
}

Connection* HttpServer::Current() { return tCurrent; }

bool HttpServer::process_and_close_socket(::socket_t sock) {
    // Replies go out in more than one write: without this, each waits for the
    // client's delayed acknowledgement of the one before.
    const int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection connection(sock, stopFd_);
    tCurrent = &connection;
    for (int served = 1; served <= kRequestsPerConnection && connection.AwaitRequest(); ++served) {
        connection.BeginRequest();
        bool clientCloses = false;
        if (!process_request(connection, served == kRequestsPerConnection, clientCloses, nullptr) || clientCloses ||
            connection.ClosingAfterReply())
            break;
    }
    tCurrent = nullptr;
    connection.Close();
    return true;
}

}  // namespace devd
