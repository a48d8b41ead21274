#pragma once
#include <string>
#include <vector>

// Why a request got no reply, in words for standard error.

// How curl ended for a request that got no reply.
struct CurlEnd {
    bool timedOut = false;  // the run's time limit ended it
    int exitStatus = 0;     // curl's own exit status otherwise
};

// The cause alone: from curl's exit status, or the time limit, or an empty
// body from a daemon that did answer.
std::string NoReplyCause(const CurlEnd& end, int timeoutSeconds);

// The proxy variable that curl reads for this URL and finds set, or "".
std::string ProxyVariable(const std::string& url);

// "no reply from ADDRESS: CAUSE", naming the proxy variable when one is set.
std::string NoReplyReason(const std::string& address, const std::string& url, const CurlEnd& end, int timeoutSeconds);
