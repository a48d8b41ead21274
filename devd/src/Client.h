// A client connection between its requests: the acceptor holds it while it
// waits for a request, a worker while it serves one.
#pragma once
#include <chrono>
#include <string>

namespace devd {

using Clock = std::chrono::steady_clock;

struct Client {
    int fd = -1;
    std::string input;               // what has come of the next requests, not yet read
    Clock::time_point opened;        // for the connection's lifetime
    Clock::time_point requestStart;  // the first byte of the request in `input`
    Clock::time_point lastByte;      // or, with no input, the end of the last request
    int served = 0;                  // requests so far
};

// `input` holds a whole request line and headers (the blank line that ends
// them); only what follows `from` is searched.
inline bool HasWholeHead(const std::string& input, size_t from = 0) {
    return input.find("\r\n\r\n", from < 3 ? 0 : from - 3) != std::string::npos;
}

}  // namespace devd
