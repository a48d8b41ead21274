/*
 * Runs an HTTP or HTTPS server on its own thread and replies from a queue for each path. The
 * public constructors choose the kind of server and hand it to the private one, which sets the
 * handler, binds, starts the thread and waits until it runs. A request is recorded before its
 * reply is chosen, so a test that has its answer also finds the request. The queues and the record
 * are shared with the server's threads under mutex_.
 */
#include "StandIn.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

std::string StandIn::Request::header(const std::string& name) const {
    // Names are matched case-sensitively, and an absent header gives the same result as an empty
    // one.
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

StandIn::StandIn() : StandIn(std::make_unique<httplib::Server>(), false) {}

StandIn::StandIn(const std::string& certificateFile, const std::string& keyFile)
    : StandIn(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str()), true) {}

StandIn::StandIn(std::unique_ptr<httplib::Server> server, bool tls) : server_(std::move(server)), tls_(tls) {
    // A TLS server is not valid when its certificate or key cannot be loaded.
    if (!server_->is_valid()) throw std::runtime_error("the stand-in cannot serve");
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        Request seen{req.method, req.path, "", {}, req.body};
        const auto q = req.target.find('?');
        // The path comes without the query, so that is cut from the target: "/a?x=1" gives "x=1".
        if (q != std::string::npos) seen.query = req.target.substr(q + 1);
        for (const auto& [name, value] : req.headers) seen.headers.emplace(name, value);
        record(seen);
        const Reply reply = next(req.path);
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        if (!reply.body.empty()) res.set_content(reply.body, "application/json");
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Bound means listening: a client that connects now waits in the backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and join() would hang.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StandIn::~StandIn() {
    // Makes listen_after_bind return; without it the join would wait for ever.
    server_->stop();
    thread_.join();
}

void StandIn::script(const std::string& path, std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces whatever was still queued for this path.
    script_[path] = std::deque<Reply>(replies.begin(), replies.end());
}

std::string StandIn::address() const {
    return (tls_ ? "https://127.0.0.1:" : "127.0.0.1:") + std::to_string(port_);
}

std::vector<StandIn::Request> StandIn::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

StandIn::Reply StandIn::next(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = script_.find(path);
    if (it == script_.end() || it->second.empty()) return Reply{"", 404, ""};
    Reply reply = it->second.front();
    // The last reply stays in the queue: A and B are served as A, B, B. A path without replies
    // gets a 404.
    if (it->second.size() > 1) it->second.pop_front();
    return reply;
}

void StandIn::record(Request request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
}

std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read as four groups of 6: "Man" is 0x4D616E, giving 19, 22, 5,
        // 46 and so "TWFu". The casts keep bytes above 0x7F from turning negative.
        const unsigned v =
            (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero and "=" stands for the groups they would fill: "M"
        // becomes "TQ==" and "Ma" becomes "TWE=".
        unsigned v = (unsigned char)bytes[i] << 16;
        if (rest == 2) v |= (unsigned char)bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The payload may hold any bytes because it is encoded first, while message must be valid UTF-8,
// or dump throws.
std::string Envelope(bool success, const std::string& message, const std::string& payload) {
    return nlohmann::json{{"result", {{"success", success}, {"message", message}}}, {"payload", Base64(payload)}}
        .dump();
}
