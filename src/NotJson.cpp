#include "NotJson.h"

#include <algorithm>

#include "Terminal.h"
#include "Utf8.h"

namespace {

constexpr char kMore[] = "\xe2\x80\xa6";  // U+2026

}  // namespace

bool IsNotJson(const Failure& failure) { return failure.what() == std::string(NotJsonResponse().what()); }

std::string ReplyBeginning(const std::string& reply) {
    std::size_t end = 0;
    for (std::size_t shown = 0; end < reply.size() && shown < kShownCharacters; ++shown)
        end += std::max<std::size_t>(1, Utf8SequenceLength(reply, end));
    return ForOneRow(reply.substr(0, end)) + (end < reply.size() ? kMore : "");
}

std::string NotJsonReason(const std::string& address, const std::string& proxyVariable, const std::string& reply) {
    std::string reason = "the reply from " + address + " is not JSON; it begins: " + ReplyBeginning(reply);
    if (!proxyVariable.empty())
        reason += " (through the proxy that " + proxyVariable + " names: it may be the proxy's own page)";
    return reason;
}
