// The command line of velk-devd.
#pragma once
#include <optional>
#include <string>

namespace devd {

struct Options {
    std::string host = "127.0.0.1";
    int port = 4999;
    bool isPublic = false;
    std::string stateFile;
    std::string portFile;
    std::optional<long long> autoPay;
    bool help = false;
    bool version = false;
};

// Parses argv; returns an error text (empty when fine). Checks the listen
// address: a non-loopback host is refused unless --public is given.
std::string ParseOptions(int argc, const char* const* argv, Options& options);

bool IsLoopback(const std::string& host);

extern const std::string kHelp;

}  // namespace devd
