// The listening socket: host:port (port 0 picks a free one), SO_REUSEADDR
// but not SO_REUSEPORT, so that a second daemon on the port is refused
// rather than sharing it silently, and a backlog of kListenBacklog.
#pragma once
#include <string>

namespace devd {

// A non-blocking listening socket and the port it has, or -1 and why in
// `error` (the system's message; a port in use asks whether another
// velk-devd runs there).
int Listen(const std::string& host, int port, int& bound, std::string& error);

}  // namespace devd
