#pragma once
#include <string>
#include <vector>

#include "OptionNames.h"

// Why a request got no reply, in words for standard error.

// How curl ended for a request that got no reply.
struct CurlEnd {
    bool timedOut = false;  // the run's time limit ended it
    int exitStatus = 0;     // curl's own exit status otherwise
    const char* limitOption = kTimeoutOption;  // the option that set that limit
};

// The cause alone: from curl's exit status, or the time limit, or an empty
// body from a daemon that did answer.
std::string NoReplyCause(const CurlEnd& end, int timeoutSeconds);

// The proxy variable that curl reads for this URL and finds set, or "";
// "" too when no_proxy or NO_PROXY sends curl to the host directly.
std::string ProxyVariable(const std::string& url);

// "no reply from ADDRESS: CAUSE", naming the proxy variable curl took, if any.
std::string NoReplyReason(const std::string& address, const std::string& proxyVariable, const CurlEnd& end,
                          int timeoutSeconds);
