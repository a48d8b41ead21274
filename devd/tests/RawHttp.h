// HTTP/1.1 by hand over loopback sockets, so that a test can send what no
// ordinary client would: a request cut short, dripped, framed twice over.
#pragma once
#include <chrono>
#include <string>

namespace devd_test {

struct HttpReply {
    int status = 0;  // 0: no whole reply in time
    std::string body;
};

// A connection to 127.0.0.1:port, or -1.
int Connect(int port);
bool SendAll(int fd, const std::string& data);
// One reply read from `fd`, waiting at most `limit` in all.
HttpReply ReadReply(int fd, std::chrono::milliseconds limit = std::chrono::seconds(5));
// A POST with a JSON body, as text.
std::string PostText(const std::string& path, const std::string& body);
// A POST on a connection of its own.
HttpReply Post(int port, const std::string& path, const std::string& body);
// A GET of `target` (a path and its query) on a connection of its own.
HttpReply Get(int port, const std::string& target);
// Any request, as text, on a connection of its own.
HttpReply Send(int port, const std::string& request);
// The peer closes the connection within `limit` (reading and dropping what comes first).
bool ClosedByPeer(int fd, std::chrono::milliseconds limit);

}  // namespace devd_test
