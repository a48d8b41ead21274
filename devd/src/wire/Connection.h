// A client connection as the HTTP library reads and writes it while a worker
// serves its requests. The library reads one whole request, which the
// acceptor has read and checked (RequestReader), and nothing beyond it: a
// worker never waits for a client's bytes but for the 2 ms after a reply.
// Writes give up after kWriteSeconds; the stop eventfd ends every wait.
#pragma once
#include <httplib.h>

#include <string>

#include "Client.h"

namespace devd {

class Connection : public httplib::Stream {
public:
    Connection(Client& client, int stopFd) : client_(client), stopFd_(stopFd) {}

    // The library reads the whole request at the front of the client's input.
    void BeginRequest();
    // Drops that request from the input, whatever the library read of it.
    void EndRequest();
    // True when the next request has come whole within `ms`, reading it as it comes.
    bool AwaitNextRequest(int ms);
    void CloseAfterReply() { closeAfterReply_ = true; }
    bool ClosingAfterReply() const { return closeAfterReply_; }

    bool is_readable() const override { return begin_ < end_; }
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    using httplib::Stream::write;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    // The library refuses sockets numbered FD_SETSIZE or more, as if it were
    // to select() on them; with this stream it never does (it polls), and a
    // daemon of many connections has such numbers. So it is not told.
    ::socket_t socket() const override { return 0; }

private:
    // Polls the socket for `events`; true when it is ready within `timeoutMs`
    // and the daemon is not stopping.
    bool Await(short events, int timeoutMs) const;

    Client& client_;
    const int stopFd_;
    size_t begin_ = 0, end_ = 0;  // of client_.input, what the library has still to read
    bool closeAfterReply_ = false;
};

}  // namespace devd
