// devd-hammer: load for bench/devd-state. CLIENTS threads, each on a
// kept-alive connection of its own, send requests to velk-devd for SECONDS.
//   devd-hammer PORT status CLIENTS SECONDS CODE   deal status of one deal
//   devd-hammer PORT create CLIENTS SECONDS        deal creations
//   devd-hammer PORT fill   CLIENTS COUNT          COUNT deal creations, however long they take
//   devd-hammer PORT probe  CLIENTS SECONDS HEAVY  CLIENTS threads send HEAVY
//       requests (urls: a client/update of 110,000 urls; paid: the status of a
//       deal whose site says "Paid " 200,000 times) while one more creates a
//       deal every 10 ms; the figure is then the slowest of those creations
// Prints "N requests/s, replies in P ms (99%), M ms at the most" (of the
// probe's replies, for probe).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "RawHttp.h"

using namespace devd_test;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

namespace {

// The daemon closes a connection after this many requests.
constexpr int kPerConnection = 100;
constexpr auto kProbeEvery = std::chrono::milliseconds(10);

const std::string kCreate = CreateBody().dump();

struct Load {
    std::string path, body;
    int status = 200;
};

struct Tally {
    std::atomic<long> done{0}, failed{0};
    long limit = 0;  // requests in all, when it is not a time that ends them
    std::mutex mutex;
    std::vector<double> ms;  // of each reply
    void Took(const std::vector<double>& some) {
        std::lock_guard<std::mutex> lock(mutex);
        ms.insert(ms.end(), some.begin(), some.end());
    }
    double Percentile(double p) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, (size_t)(p * (double)ms.size()))];
    }
};

// Sends `load` until `end`, every `pause` at most as often.
void Client(int port, const Load& load, Clock::time_point end, Tally& tally, Clock::duration pause) {
    const std::string request = PostText(load.path, load.body);
    int fd = -1, sent = 0;
    std::vector<double> took;
    while (Clock::now() < end && (!tally.limit || tally.done < tally.limit)) {
        if (fd < 0 || sent == kPerConnection) {
            if (fd >= 0) close(fd);
            fd = Connect(port);
            sent = 0;
        }
        const auto start = Clock::now();
        const HttpReply reply = SendAll(fd, request) ? ReadReply(fd, std::chrono::seconds(30)) : HttpReply{};
        ++sent;
        if (reply.status != load.status) {
            ++tally.failed;
            close(fd);
            fd = -1;
            continue;
        }
        ++tally.done;
        took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_until(start + pause);
    }
    if (fd >= 0) close(fd);
    tally.Took(took);
}

std::string Base36(int n) {
    std::string digits;
    do digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
    while ((n /= 36) > 0);
    return digits;
}

Load Heavy(int port, const std::string& kind) {
    if (kind == "urls") {
        json urls = json::array();  // short names, so that 110,000 fit in 1 MB
        for (int i = 0; i < 110000; ++i) urls.push_back("+" + Base36(i));
        return {"/api/v1/client/update",
                json{{"address", "S"}, {"date", Today()}, {"sign", "SIG"}, {"url", urls}}.dump()};
    }
    std::string site;
    for (int i = 0; i < 200000; ++i) site += "Paid ";
    json body = CreateBody();
    body["at"] = site;
    const HttpReply created = Post(port, "/api/v1/deal/create", body.dump());
    const std::string code = created.status == 200 ? json::parse(created.body)["deal"]["code"] : "";
    return {"/api/v1/deal/status", json{{"address", code}}.dump()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: devd-hammer PORT status|create|fill|probe CLIENTS SECONDS|COUNT [CODE|HEAVY]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string kind = argv[2];
    const int clients = std::atoi(argv[3]);
    const bool fill = kind == "fill";
    const auto end = fill ? Clock::time_point::max() : Clock::now() + std::chrono::seconds(std::atoi(argv[4]));
    const std::string arg = argc > 5 ? argv[5] : "";
    const Load create{"/api/v1/deal/create", kCreate};
    const Load load = kind == "status" ? Load{"/api/v1/deal/status", json{{"address", arg}}.dump()}
                      : kind == "probe" ? Heavy(port, arg)
                                        : create;
    Tally tally, probes;
    if (fill) tally.limit = std::atol(argv[4]);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(Client, port, std::cref(load), end, std::ref(tally), Clock::duration::zero());
    if (kind == "probe") threads.emplace_back(Client, port, std::cref(create), end, std::ref(probes), kProbeEvery);
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Tally& shown = kind == "probe" ? probes : tally;
    std::printf("%.0f requests/s, replies in %.1f ms (99%%), %.1f ms at the most\n", (double)tally.done / seconds,
                shown.Percentile(0.99), shown.Percentile(1.0));
    if (tally.failed || probes.failed) {
        std::fprintf(stderr, "devd-hammer: %ld requests failed\n", (long)(tally.failed + probes.failed));
        return 1;
    }
    return 0;
}
