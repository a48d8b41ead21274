// What one client may take of the daemon, and when the state file is
// compacted. Named once here: the daemon applies them, and --help and the
// man page state them (LimitsText.h writes them as they do).
#pragma once
#include <cstddef>

namespace devd {

constexpr size_t kMaxBody = 1 << 20;      // 1 MB, however the body is framed
constexpr size_t kMaxHead = 64 * 1024;    // the request line and the headers
// A whole request: its head, and the framing of a chunked body of kMaxBody.
constexpr size_t kMaxRequestBytes = kMaxBody + kMaxBody / 4 + kMaxHead;
// What the connections that wait for the rest of a request hold in all.
constexpr size_t kMaxBuffered = size_t(256) << 20;
constexpr int kWorkers = 512;             // requests served at once, a thread each
constexpr int kMaxConnections = 16384;    // open at once (and no more than the descriptors allow)
constexpr int kListenBacklog = 1024;      // connections waiting to be accepted
constexpr int kIdleSeconds = 2;           // a kept-alive connection without a request is closed
constexpr int kRequestSeconds = 5;        // a request must arrive whole within this
constexpr int kReadPauseSeconds = 1;      // and never pause longer than this
constexpr int kWriteSeconds = 5;          // a reply the client does not read is given up
constexpr int kRequestsPerConnection = 100;
constexpr int kConnectionSeconds = 60;    // a connection's whole life
constexpr int kLingerMs = 500;            // a closing connection reads what the client still sends
// A small state is not rewritten every few changes: its journal may always
// grow this far before it is compacted.
constexpr long long kMinCompactBytes = 64 * 1024;

}  // namespace devd
