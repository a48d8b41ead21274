#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A stand-in for the daemon on 127.0.0.1 and an ephemeral port: it answers
// each path from a script and records every request as it arrived.
class StandIn {
public:
    struct Reply {
        std::string body;
        int status = 200;
        std::string location = {};  // set: a redirect to this path
    };
    struct Request {
        std::string method;
        std::string path;
        std::string query;  // raw, as sent
        std::multimap<std::string, std::string> headers;
        std::string body;
        std::string header(const std::string& name) const;
    };

    StandIn();
    // The same over TLS, with the certificate and key in these PEM files;
    // address() then begins with "https://".
    StandIn(const std::string& certificateFile, const std::string& keyFile);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Replies for path, one per request in order; the last one repeats.
    void script(const std::string& path, std::vector<Reply> replies);
    void script(const std::string& path, Reply reply) { script(path, std::vector<Reply>{std::move(reply)}); }

    // "127.0.0.1:PORT" ("https://127.0.0.1:PORT" over TLS), the daemon
    // address to hand the client.
    std::string address() const;
    int port() const { return port_; }
    std::vector<Request> requests() const;

private:
    explicit StandIn(std::unique_ptr<httplib::Server> server, bool tls);
    Reply next(const std::string& path);
    void record(Request request);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Reply>> script_;
    std::vector<Request> requests_;
};

// A standard base64 encoding, for building envelopes in tests.
std::string Base64(const std::string& bytes);

// The usual envelope: {"result":{"success":..,"message":..},"payload":base64}.
std::string Envelope(bool success, const std::string& message, const std::string& payload);
