#pragma once
#include <optional>
#include <string>
#include <vector>

// One request to the daemon, as curl's argument list.
struct ApiRequest {
    std::string method;
    std::string url;
    bool followRedirects = false;
    std::vector<std::string> headers;
    std::optional<std::string> body;

    std::vector<std::string> arguments() const;
    // The arguments joined by single blanks; for display only.
    std::string commandLine() const;
};

// Runs curl for the request (no shell) and returns all it wrote to standard
// output. Throws Failure("curl: not found") when curl cannot be executed and
// Failure("popen() failed!") when the pipe or the process cannot be made.
std::string ExecCommand(const ApiRequest& request);

// True when "curl" resolves on the search path, as execvp would find it, to an
// executable regular file. Starts no process.
bool CurlAvailable();
