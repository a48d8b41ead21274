#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A daemon stand-in that speaks raw bytes, for replies an HTTP server library
// will not make: a body cut off with the connection closed, a connection that
// is never answered, very large bodies. It listens on 127.0.0.1 and an
// ephemeral port, serves one connection at a time, and stops after a bounded
// number of connections or a bounded time.
class RawStandIn {
public:
    // nullopt: read the request, then hold the connection without answering.
    using Response = std::optional<std::string>;

    // Connection n gets responses[n]; the last one repeats. Each answer is
    // sent answerDelay after its request has been read; with holdAfter, the
    // connection is then held open, not closed (a daemon stalled part way).
    explicit RawStandIn(std::vector<Response> responses,
                        std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0), bool holdAfter = false);
    ~RawStandIn();
    RawStandIn(const RawStandIn&) = delete;
    RawStandIn& operator=(const RawStandIn&) = delete;

    std::string address() const;
    // The request line of every request read, e.g. "POST /api/v1/deal/status HTTP/1.1".
    std::vector<std::string> requestLines() const;

private:
    void serve();
    void answer(int connection, const Response& response);

    std::vector<Response> responses_;
    std::chrono::milliseconds answerDelay_;
    bool holdAfter_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::vector<std::string> requestLines_;
    std::thread thread_;
};

// A whole HTTP response with the given body; the connection closes after it.
std::string HttpResponse(const std::string& body, int status = 200, const std::string& extraHeaders = "");
// A response whose header promises the whole body but that stops after
// `sent` bytes of it; the stand-in then closes the connection.
std::string CutOffResponse(const std::string& body, std::size_t sent);
