#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ReplyFollower.h"

// What a request that changes something changes, and how to look whether a
// request that got no readable reply was done all the same.
struct ChangeCheck {
    std::string action;              // "create", "complete"
    std::vector<std::string> check;  // the command that shows it: {"deal", "status", "X"}
};

// One request to the daemon, as curl's argument list.
struct ApiRequest {
    std::string method;
    std::string address;  // the daemon address, host:port as the user gave it
    std::string path;     // the path and query that follow it
    bool followRedirects = false;
    std::vector<std::string> headers;
    std::optional<std::string> body;
    // Set for a request that changes something; unset for a lookup.
    std::optional<ChangeCheck> change = std::nullopt;
    // A reading of a large reply to start while it comes; none: the reply is
    // read once it has come.
    FollowReply follow = nullptr;

    std::string url() const { return address + path; }
    std::vector<std::string> arguments() const;
    // The arguments joined by single blanks; for display only.
    std::string commandLine() const;
};
