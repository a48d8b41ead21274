#pragma once
#include <string>

// One request and what came back: the request as curl's argument list
// joined for display, and the reply text.
struct Exchange {
    std::string commandLine;
    std::string reply;
    // Why the reply is empty, for standard error; "" when it is not.
    std::string whyEmpty = {};
    // The run shows the --json line in place of the text (the road sets it):
    // a reply half may make the line at once rather than a text.
    bool showsJson = false;
    // The proxy variable curl took for the request; "" for none.
    std::string proxyVariable = {};
    // For a request that changes something and may have reached the daemon:
    // the line that says so, and how to look whether it was done; "" otherwise.
    std::string mayHaveBeenDone = {};
};
