/*
 * Turns the command line into an Options and holds the help text. ParseOptions walks the arguments
 * once, hands the listen address to ParseListen and the seconds to ParseNumber, and returns an
 * error text, empty when all is well. Only after the last argument does it ask IsLoopback about
 * the host, since --public may stand before or after --listen. Nothing here opens a socket or a
 * file, or prints.
 */
#include "Options.h"

#include "Limits.h"
#include "LimitsText.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

namespace devd {

// Put together during static initialization, since std::to_string and SizeText run then, so
// another file's static initializer cannot count on it. The line breaks around the figures are
// fixed by hand: a longer figure makes its line longer.
const std::string kHelp =
    "Usage: velk-devd [options]\n"
    "\n"
    "A local stand-in for the velk deals daemon, for trying out and testing velk-cli.\n"
    "It keeps accounts and deals in memory and answers every request velk-cli sends.\n"
    "\n"
    "It does NOT verify bitcoin signatures: the real daemon's signed-message formats\n"
    "are not part of the client's interface. It only checks that a signature is present.\n"
    "Never use it for real money.\n"
    "\n"
    "    --listen HOST:PORT    Address to listen on (default 127.0.0.1:4999, velk-cli's default).\n"
    "                          Port 0 picks a free port; the first log lines name it.\n"
    "    --public              Allow a HOST that is not a loopback address.\n"
    "    --state FILE          Load FILE at start (if it exists) and save every change to it\n"
    "                          before answering: a change answered with success survives a crash.\n"
    "                          A change that cannot be saved is undone and answered with HTTP 500.\n"
    "                          One velk-devd at a time may use FILE (it locks FILE itself and\n"
    "                          FILE.lock beside it); a FILE of more than one name (hard links)\n"
    "                          is refused. A torn end is dropped and kept in FILE.dropped-N.\n"
    "    --auto-pay SECONDS    A deal becomes paid by itself SECONDS after its creation.\n"
    "    --port-file FILE      Write the port listened on to FILE once listening (for scripts).\n"
    "    --version             Print the version.\n"
    "    --help                Print this help.\n"
    "\n"
    "It answers the velk REST interface as velk-cli speaks it:\n"
    "    GET  /api/v1/account/status        POST /api/v1/deal/create\n"
    "    POST /api/v1/user/profile          POST /api/v1/deal/status\n"
    "    POST /api/v1/deal/feedback/list    POST /api/v1/deal/complete\n"
    "    POST /api/v1/client/update         POST /api/v1/deal/cancel (redirects to .../commit)\n"
    "    POST /api/v1/deal/cancel/commit    POST /api/v1/deal/feedback (redirects to .../commit)\n"
    "    POST /api/v1/deal/feedback/commit\n"
    "and, for scripts and tests:\n"
    "    POST /dev/v1/deal/pay   {\"address\": PAYMENT_ADDRESS_OR_CODE}   marks a deal paid.\n"
    "A path is matched as sent, never decoded. One line per request goes to standard error.\n"
    "\n"
    "Limits: " +
    std::to_string(kMaxConnections) + " connections open at once (as far as the descriptor limit allows) and " +
    std::to_string(kListenBacklog) +
    "\n"
    "more waiting to be accepted; one that waits for its request holds no thread, and " +
    std::to_string(kWorkers) +
    "\n"
    "threads serve requests. A request, head and body, must arrive whole within " +
    std::to_string(kRequestSeconds) + " s, never\n"
    "pausing over " +
    std::to_string(kReadPauseSeconds) + " s (else 408); its head within " + SizeText(kMaxHead) +
    " (else 431), its body\n"
    "within " + SizeText(kMaxBody) + " (else 413). Requests are read strictly (HTTP/1.1): a malformed or ambiguous\n"
    "one, and a GET, HEAD, OPTIONS or DELETE with a body, are refused (400). After a reply\n"
    "of 400, 408, 413, 414, 431, 503 or 505 the connection is closed. An idle kept-alive\n"
    "connection is closed after " +
    std::to_string(kIdleSeconds) + " s, any connection after " + std::to_string(kRequestsPerConnection) +
    " requests or " + std::to_string(kConnectionSeconds) + " s.\n";

// Judges the text alone and looks no name up: "localhost" passes in just this spelling, other
// names do not.
bool IsLoopback(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

static bool ParseNumber(const std::string& text, long long max, long long& out) {
    // Twelve digits at most keep atoll far from overflow.
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // This sets out even when the number proves to be over max, so a caller must look at the
    // result before using it.
    out = std::atoll(text.c_str());
    return out <= max;
}

// "HOST:PORT" or "[V6HOST]:PORT" into o.host and o.port; an error text, empty when fine.
static std::string ParseListen(const std::string& v, Options& o) {
    // The last colon divides host from port, so that the colons of an IPv6 host stay with it:
    // "[::1]:4999" splits into "[::1]" and "4999".
    size_t colon = v.rfind(':');
    if (colon == std::string::npos || colon == 0) return "--listen needs HOST:PORT, not \"" + v + "\"";
    std::string host = v.substr(0, colon);
    // The brackets come off because inet_pton, which IsLoopback uses, takes "::1" only without
    // them.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    long long port = 0;
    if (!ParseNumber(v.substr(colon + 1), 65535, port)) return "--listen: bad port in \"" + v + "\"";
    // Set only once the port has passed, so a refused value leaves o as it was.
    o.host = host;
    o.port = (int)port;
    return "";
}

std::string ParseOptions(int argc, const char* const* argv, Options& o) {
    // A repeated option overrides the earlier one. The first error ends the walk, and the fields
    // set before it keep their new values; --help does not end it, so a bad option after it is
    // still an error.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) -> bool {
            // Takes the next argument whatever it looks like: "--state --public" names a file
            // "--public". Moving i on keeps the loop from reading the value as an option.
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--version")
            o.version = true;
        else if (arg == "--public")
            o.isPublic = true;
        else if (arg == "--state") {
            if (!value(o.stateFile) || o.stateFile.empty()) return "--state needs a file name";
        } else if (arg == "--port-file") {
            if (!value(o.portFile) || o.portFile.empty()) return "--port-file needs a file name";
        } else if (arg == "--auto-pay") {
            long long n = 0;
            // The bound is ten years of 365 days, 315360000 seconds.
            if (!value(v) || !ParseNumber(v, 10LL * 365 * 86400, n))
                return "--auto-pay needs a number of seconds, 0 or more";
            o.autoPay = n;
        } else if (arg == "--listen") {
            if (!value(v)) return "--listen needs HOST:PORT";
            if (std::string e = ParseListen(v, o); !e.empty()) return e;
        } else {
            return "unknown option \"" + arg + "\" (see --help)";
        }
    }
    if (!o.help && !o.version && !o.isPublic && !IsLoopback(o.host))
        return "refusing to listen on " + o.host +
               ", which is not a loopback address: velk-devd checks no signature. Give --public to do it anyway";
    return "";
}

}  // namespace devd
