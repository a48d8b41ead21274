#pragma once
#include <optional>
#include <string>
#include <vector>

// One request to the daemon, as curl's argument list.
struct ApiRequest {
    std::string method;
    std::string address;  // the daemon address, host:port as the user gave it
    std::string path;     // the path and query that follow it
    bool followRedirects = false;
    std::vector<std::string> headers;
    std::optional<std::string> body;

    std::string url() const { return address + path; }
    std::vector<std::string> arguments() const;
    // The arguments joined by single blanks; for display only.
    std::string commandLine() const;
};
