// velk-bench-serve KIND REPLY_BYTES MAX_SECONDS MAX_REQUESTS
//
// Answers one query on 127.0.0.1 with a reply of about REPLY_BYTES, prints
// "ADDRESS SIZE" (the daemon address and the reply's exact size) on one line,
// and stops by itself after MAX_SECONDS or after MAX_REQUESTS requests,
// whichever comes first. KIND picks the query and its reply:
//   account    the account status envelope, a "<pre>" element of dense markup
//   deal       the deal lookup envelope, plain text
//   feedbacks  the feedback list
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Inputs.h"
#include "StandIn.h"

namespace {

struct Kind {
    const char* name;
    const char* path;
    std::string (*reply)(std::size_t bytes);
};

const Kind kKinds[] = {
    {"account", "/api/v1/account/status", StatusEnvelope},
    {"deal", "/api/v1/deal/status", DealStatusEnvelope},
    {"feedbacks", "/api/v1/deal/feedback/list", FeedbackListOfSize},
};

const Kind* KindNamed(const char* name) {
    for (const Kind& kind : kKinds)
        if (std::strcmp(kind.name, name) == 0) return &kind;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const Kind* kind = argc == 5 ? KindNamed(argv[1]) : nullptr;
    if (!kind) {
        std::fprintf(stderr, "usage: velk-bench-serve account|deal|feedbacks REPLY_BYTES MAX_SECONDS MAX_REQUESTS\n");
        return 2;
    }
    const std::string reply = kind->reply(std::strtoul(argv[2], nullptr, 10));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atol(argv[3]));
    const std::size_t maxRequests = std::strtoul(argv[4], nullptr, 10);

    StandIn daemon;
    daemon.script(kind->path, StandIn::Reply{reply});
    std::printf("%s %zu\n", daemon.address().c_str(), reply.size());
    std::fflush(stdout);
    while (std::chrono::steady_clock::now() < deadline && daemon.requests().size() < maxRequests)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
