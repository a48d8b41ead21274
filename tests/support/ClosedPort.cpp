/*
 * Reserves one loopback port for the life of the process by binding a TCP socket and never calling
 * listen on it, so connections to it are refused. Both accessors share that port through
 * function-local statics, set on first use.
 */
#include "ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace {

// Bound to a free port chosen by the system, and never closed.
int BoundPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The bind asks for port 0, so only getsockname, called after it, can tell which port was
    // given.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no port to hold closed");
    return ntohs(address.sin_port);
}

}  // namespace

int ClosedPort() {
    static const int port = BoundPort();
    return port;
}

const std::string& ClosedAddress() {
    static const std::string address = "127.0.0.1:" + std::to_string(ClosedPort());
    return address;
}
