// velk-bench-serve REPLY_BYTES MAX_SECONDS MAX_REQUESTS
//
// Answers the account status query on 127.0.0.1 with an envelope of about
// REPLY_BYTES, prints "ADDRESS SIZE" (the daemon address and the reply's
// exact size) on one line, and stops by itself after MAX_SECONDS or after
// MAX_REQUESTS requests, whichever comes first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Inputs.h"
#include "StandIn.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velk-bench-serve REPLY_BYTES MAX_SECONDS MAX_REQUESTS\n");
        return 2;
    }
    const std::string reply = StatusEnvelope(std::strtoul(argv[1], nullptr, 10));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atol(argv[2]));
    const std::size_t maxRequests = std::strtoul(argv[3], nullptr, 10);

    StandIn daemon;
    daemon.script("/api/v1/account/status", StandIn::Reply{reply});
    std::printf("%s %zu\n", daemon.address().c_str(), reply.size());
    std::fflush(stdout);
    while (std::chrono::steady_clock::now() < deadline && daemon.requests().size() < maxRequests)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
