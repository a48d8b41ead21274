// velk-devd: a local stand-in for the velk deals daemon (see --help).
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <thread>

#include "HttpServer.h"
#include "Limits.h"
#include "Log.h"
#include "Options.h"
#include "Service.h"
#include "Text.h"

using devd::HttpServer;
using devd::kMaxBody;
using devd::Log;

namespace {

std::string Now() { return devd::FormatTime(std::time(nullptr), "%Y-%m-%dT%H:%M:%SZ"); }

bool WritePortFile(const std::string& path, int port) {
    const std::string tmp = path + ".tmp." + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << port << "\n";
        if (!out.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += (char)(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// The query of the request target only (httplib also files form bodies under params).
std::multimap<std::string, std::string> QueryOf(const std::string& target) {
    std::multimap<std::string, std::string> query;
    size_t q = target.find('?');
    if (q == std::string::npos) return query;
    std::string rest = target.substr(q + 1);
    size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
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
        case 413: return "request body over 1 MB refused";
        default: return "HTTP status " + std::to_string(status);
    }
}

void Fail(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(devd::Envelope(false, message, message).dump(), "application/json");
}

// Every method goes to the service, which answers 404 and 405 itself.
void Route(httplib::Server& server, devd::Service& service) {
    auto handle = [&service](const httplib::Request& req, httplib::Response& res) {
        if (req.body.size() > kMaxBody) return Fail(res, 413, ErrorText(413));  // chunked, within the allowance
        const auto query = QueryOf(req.target);
        devd::Reply reply = service.Handle(req.method, req.path, query, req.body);
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        res.set_content(reply.body, "application/json");
    };
    server.Get(".*", handle);
    server.Post(".*", handle);
    server.Put(".*", handle);
    server.Patch(".*", handle);
    server.Delete(".*", handle);
    server.Options(".*", handle);
}

// Where a body ends must not be a guess: two lengths, or a length beside
// chunking, are refused, and the connection closed after the reply.
httplib::Server::HandlerResponse RefuseTwoLengths(const httplib::Request& req, httplib::Response& res) {
    const size_t lengths = req.get_header_value_count("Content-Length");
    if (lengths == 0 || (lengths == 1 && !req.has_header("Transfer-Encoding")))
        return httplib::Server::HandlerResponse::Unhandled;
    if (devd::Connection* connection = HttpServer::Current()) connection->CloseAfterReply();
    Fail(res, 400, "bad request: the body's length is given twice");
    return httplib::Server::HandlerResponse::Handled;
}

// The replies httplib makes itself (413, bad requests, exceptions) get the envelope too.
void Configure(httplib::Server& server) {
    server.set_payload_max_length(kMaxBody);
    // SO_REUSEADDR only: httplib's default adds SO_REUSEPORT, with which a second
    // daemon would share the port silently instead of being refused.
    server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_pre_routing_handler(RefuseTwoLengths);
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        const devd::Connection* connection = HttpServer::Current();
        if (connection && connection->Overflowed()) res.status = 413;  // cut off however it was framed
        if (res.body.empty()) Fail(res, res.status, ErrorText(res.status));
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(devd::Envelope(false, "internal error", "internal error").dump(), "application/json");
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        Log(Now() + " " + req.remote_addr + " " + req.method + " " +
            (req.target.size() > 200 ? req.target.substr(0, 200) + "..." : req.target) + " " +
            std::to_string(res.status) + " " + std::to_string(req.body.size()) + "B in, " +
            std::to_string(res.body.size()) + "B out");
    });
}

void LogStart(const devd::Options& options, int port) {
    const std::string hostText = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    Log(std::string("velk-devd ") + VELK_DEVD_VERSION +
        ": a development stand-in for the velk daemon. It does NOT verify bitcoin signatures "
        "(it only checks that one is present); never use it for real money.");
    Log("velk-devd: listening on " + hostText + ":" + std::to_string(port) +
        (options.stateFile.empty() ? ", state in memory only" : ", state in " + options.stateFile) +
        (options.autoPay ? ", deals pay themselves after " + std::to_string(*options.autoPay) + " s" : ""));
}

// SIGINT and SIGTERM are blocked here and taken by one thread, which stops the server.
sigset_t BlockStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return stopSignals;
}

void ServeUntilStopped(HttpServer& server, const sigset_t& stopSignals) {
    std::atomic<bool> signalled{false};
    std::thread stopper([&server, &signalled, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        if (signalled.exchange(true)) return;  // the wake-up below
        Log(std::string("velk-devd: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
        server.Shutdown();
    });
    server.listen_after_bind();
    // A stop that did not come from a signal: wake the stopper thread so it can be joined.
    if (!signalled.exchange(true)) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
}

}  // namespace

int main(int argc, char** argv) {
    devd::Options options;
    const std::string error = devd::ParseOptions(argc, argv, options);
    if (!error.empty()) {
        std::cerr << "velk-devd: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << devd::kHelp;
        return 0;
    }
    if (options.version) {
        std::cout << "velk-devd " << VELK_DEVD_VERSION << "\n";
        return 0;
    }

    devd::ServiceOptions serviceOptions;
    serviceOptions.stateFile = options.stateFile;
    serviceOptions.autoPay = options.autoPay;
    devd::Service service(serviceOptions);
    if (std::string loadError = service.Load(); !loadError.empty()) {
        std::cerr << "velk-devd: " << loadError << "\n";
        return 1;
    }

    const sigset_t stopSignals = BlockStopSignals();
    HttpServer server;
    Configure(server);
    Route(server, service);
    const int port = server.Bind(options.host, options.port);
    if (port == 0) {
        std::cerr << "velk-devd: cannot listen on " << options.host << ":" << options.port << "\n";
        return 1;
    }
    LogStart(options, port);
    if (!options.portFile.empty() && !WritePortFile(options.portFile, port)) {
        std::cerr << "velk-devd: cannot write " << options.portFile << "\n";
        return 1;
    }
    ServeUntilStopped(server, stopSignals);
    return 0;
}
