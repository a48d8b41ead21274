// A client connection as the HTTP library reads and writes it while a worker
// serves its requests, with the limits that keep a slow client from holding
// the worker: a request must arrive whole within a deadline and never pause
// long, it may bring only so many bytes, and the stop eventfd ends every wait.
#pragma once
#include <httplib.h>

#include <string>

#include "Client.h"

namespace devd {

class Connection : public httplib::Stream {
public:
    Connection(Client& client, int stopFd) : client_(client), stopFd_(stopFd) {}

    // Starts the deadline and the byte allowance of the next request.
    void BeginRequest();
    // Drops from the client's input what the last request read of it.
    void EndRequest();
    // Waits up to `ms` for more of the next request; true when its head has come whole.
    bool AwaitNextHead(int ms);
    // The request brought more bytes than its allowance: it was cut off.
    bool Overflowed() const { return overflowed_; }
    // Its deadline passed while it was read.
    bool TimedOut() const;
    void CloseAfterReply() { closeAfterReply_ = true; }
    bool ClosingAfterReply() const { return closeAfterReply_ || overflowed_; }

    bool is_readable() const override;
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
    // What is left of the request's time, at most one pause; 0 when it is over.
    int ReadWaitMs() const;

    Client& client_;
    const int stopFd_;
    size_t begin_ = 0;  // of client_.input, what is not read yet
    size_t allowance_ = 0;
    Clock::time_point deadline_;
    bool overflowed_ = false, closeAfterReply_ = false;
};

}  // namespace devd
