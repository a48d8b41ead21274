#include "HttpServer.h"

#include <ctime>

#include "Limits.h"
#include "Log.h"
#include "Text.h"

namespace devd {

namespace {

// Set only while Serve runs on this thread; null otherwise, which is why the error handler tests
// it.
thread_local Connection* tCurrent = nullptr;

// A client that sends its next request right after a reply is served on at
// once; one that does not goes back to the acceptor to wait.
constexpr int kNextRequestMs = 2;

std::string Now() { return FormatTime(std::time(nullptr), "%Y-%m-%dT%H:%M:%SZ"); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must be there: "%41" becomes "A", while "%4" and "%zz" stay as typed.
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += (char)(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// The path of the request target as it was sent. Routes are matched on it
// undecoded: "/dev%2fv1/deal/pay" is no route, whatever a front server that
// fences off "/dev/" by its prefix made of it. (The reader has refused a
// fragment.)
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// The query of the request target only (the library also files form bodies
// under params), its names and values decoded.
Query QueryOf(const std::string& target) {
    Query query;
    size_t q = target.find('?');
    if (q == std::string::npos) return query;
    const std::string rest = target.substr(q + 1);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t amp = rest.find('&', start);
        if (amp == std::string::npos) amp = rest.size();
        std::string pair = rest.substr(start, amp - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            query.emplace(PercentDecode(pair.substr(0, eq)),
                          eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1)));
        }
        start = amp + 1;
    }
    return query;
}

std::string ErrorText(int status) {
    switch (status) {
        case 400: return "bad request";
        case 404: return "not found";
        case 414: return "request line too long";
        default: return "HTTP status " + std::to_string(status);
    }
}

// After these the rest of the request may still be unread, and its bytes must not be taken for the
// next request.
bool EndsTheConnection(int status) {
    return status == 400 || status == 408 || status == 413 || status == 414 || status == 431;
}

void Fail(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(Envelope(false, message, message).dump(), "application/json");
}

void Configure(httplib::Server& server) {
    server.set_payload_max_length(kMaxBody);
    server.set_keep_alive_max_count(kRequestsPerConnection);
    server.set_keep_alive_timeout(kIdleSeconds);
    // Every reply of 400 and up comes here, the library's own as well.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        Connection* connection = HttpServer::Current();
        if (EndsTheConnection(res.status)) {
            if (connection) connection->CloseAfterReply();
            res.set_header("Connection", "close");
        }
        if (res.body.empty()) Fail(res, res.status, ErrorText(res.status));
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(Envelope(false, "internal error", "internal error").dump(), "application/json");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        Log(Now() + " " + req.remote_addr + " " + req.method + " " +
            (req.target.size() > 200 ? req.target.substr(0, 200) + "..." : req.target) + " " +
            std::to_string(res.status) + " " + std::to_string(req.body.size()) + "B in, " +
            std::to_string(res.body.size()) + "B out");
    });
}

// Every method goes to the service, which answers 404 and 405 itself.
void RouteAll(httplib::Server& server, Service& service) {
    auto handle = [&service](const httplib::Request& req, httplib::Response& res) {
        Reply reply = service.Handle(req.method, PathOf(req.target), QueryOf(req.target), req.body);
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        res.set_content(std::move(reply.body), "application/json");
    };
    server.Get(".*", handle);
    server.Post(".*", handle);
    server.Put(".*", handle);
    server.Patch(".*", handle);
    server.Delete(".*", handle);
    server.Options(".*", handle);
}

}  // namespace

HttpServer::HttpServer(Service& service, int stopFd) : stopFd_(stopFd) {
    Configure(*this);
    RouteAll(*this, service);
}

Connection* HttpServer::Current() { return tCurrent; }

HttpServer::Next HttpServer::Serve(Client& client) {
    Connection connection(client, stopFd_);
    tCurrent = &connection;
    Next next = Next::kWait;
    do {
        connection.BeginRequest();
        const bool last = ++client.served >= kRequestsPerConnection ||
                          Clock::now() - client.opened >= std::chrono::seconds(kConnectionSeconds);
        bool clientCloses = false;
        const bool answered = process_request(connection, last, clientCloses, nullptr);
        connection.EndRequest();
        if (!answered)
            next = Next::kDrop;
        else if (last || clientCloses || connection.ClosingAfterReply())
            next = Next::kClose;
    } while (next == Next::kWait && connection.AwaitNextRequest(kNextRequestMs));
    tCurrent = nullptr;
    return next;
}

}  // namespace devd
