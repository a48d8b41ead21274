// One client connection as the HTTP library reads and writes it, with the
// limits that keep a slow or idle client from holding its worker: a request
// must arrive whole within a deadline and never pause long, it may bring only
// so many bytes, and a stop of the server ends every wait at once.
#pragma once
#include <httplib.h>

#include <chrono>
#include <string>

namespace devd {

class Connection : public httplib::Stream {
public:
    Connection(int sock, int stopFd) : sock_(sock), stopFd_(stopFd) {}

    // Waits for the next request; false when none comes in time or the server stops.
    bool AwaitRequest();
    // Starts the deadline and the byte allowance of a request.
    void BeginRequest();
    // The request brought more bytes than its allowance: it was cut off.
    bool Overflowed() const { return overflowed_; }
    void CloseAfterReply() { closeAfterReply_ = true; }
    bool ClosingAfterReply() const { return closeAfterReply_ || overflowed_; }
    // Ends the connection; a client still sending gets a moment to read the reply first.
    void Close();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    using httplib::Stream::write;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    ::socket_t socket() const override { return sock_; }

private:
    // Polls the socket for `events`; true when it is ready within `timeoutMs`
    // and the server is not stopping.
    bool Await(short events, int timeoutMs) const;
    // What is left of the request's time, at most one pause; 0 when it is over.
    int ReadWaitMs() const;

    int sock_, stopFd_;
    char buf_[16384];
    size_t begin_ = 0, end_ = 0;  // what buf_ holds, not yet read
    size_t allowance_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool overflowed_ = false, closeAfterReply_ = false;
};

}  // namespace devd
