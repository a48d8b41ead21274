#include "NoReply.h"

#include "NoProxy.h"
#include "TextPrefix.h"

#include <cstdlib>
#include <vector>

namespace {

// curl's exit statuses that have a cause of their own.
struct CauseOf {
    int status;
    const char* cause;
};

const CauseOf kCauses[] = {
    {6, "could not resolve the host"},
    {7, "could not connect"},
    {35, "the TLS handshake failed (is it an https daemon?)"},
    {51, "the certificate is not trusted"},
    {60, "the certificate is not trusted or does not name the host"},
    {77, "the CA file cannot be read (is CURL_CA_BUNDLE right?)"},
    {52, "the connection closed with no answer"},
    {56, "the connection closed with no answer"},
};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::string NoReplyCause(const CurlEnd& end, int timeoutSeconds) {
    if (end.timedOut)
        return "no answer within " + std::to_string(timeoutSeconds) + " s (" + end.limitOption + ")";
    if (end.exitStatus == 0) return "the daemon answered with an empty body";
    for (const CauseOf& known : kCauses)
        if (known.status == end.exitStatus) return known.cause;
    return "curl exit " + std::to_string(end.exitStatus);
}

// curl takes http_proxy in lower case only; the others in either case.
std::string ProxyVariable(const std::string& url) {
    if (GoesDirect(url)) return "";
    std::vector<const char*> names;
    if (StartsWithNoCase(url, 0, "https://"))
        names = {"https_proxy", "HTTPS_PROXY"};
    else
        names = {"http_proxy"};
    names.insert(names.end(), {"all_proxy", "ALL_PROXY"});
    for (const char* name : names)
        if (IsSet(name)) return name;
    return "";
}

std::string NoReplyReason(const std::string& address, const std::string& proxyVariable, const CurlEnd& end,
                          int timeoutSeconds) {
    std::string reason = "no reply from " + address + ": " + NoReplyCause(end, timeoutSeconds);
    if (!proxyVariable.empty()) reason += " (through the proxy that " + proxyVariable + " names)";
    return reason;
}
