#pragma once
#include <string>

// A port of 127.0.0.1 where nothing listens. It stays bound, never
// listening, for the whole test process: a connection to it is refused, and
// no server of a test running beside it can take the port meanwhile (a port
// merely freed could be).
int ClosedPort();
// "127.0.0.1:PORT" of that port.
const std::string& ClosedAddress();
