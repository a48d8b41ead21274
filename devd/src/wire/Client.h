// A client connection between its requests: the acceptor holds it while it
// waits for a request, a worker while it serves one.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "RequestReader.h"

namespace devd {

using Clock = std::chrono::steady_clock;

// What is read of a connection at a time, by the acceptor and by a worker:
// a body of 1 MB in 16 reads.
constexpr size_t kReadSize = 65536;

struct Client {
    int fd = -1;
    std::string input;               // what has come of the next requests, not yet served
    RequestReader reader;            // how much of the first of them has come
    Clock::time_point opened;        // for the connection's lifetime
    Clock::time_point requestStart;  // the first byte of the request in `input`
    Clock::time_point lastByte;      // or, with no input, the end of the last request
    int served = 0;                  // requests so far
};

}  // namespace devd
