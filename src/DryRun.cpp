#include "DryRun.h"

#include "AddressCheck.h"
#include "JsonWire.h"

namespace {
// Without a scheme curl speaks plain HTTP; the address check lets no other
// scheme than http:// and https:// through.
constexpr char kDefaultScheme[] = "http://";
}  // namespace

std::string MethodSent(const ApiRequest& request) {
    if (!request.method.empty()) return request.method;
    return request.body ? "POST" : "GET";
}

std::string WholeUrl(const ApiRequest& request) {
    const bool hasScheme = request.address.find("://") != std::string::npos;
    return (hasScheme ? "" : kDefaultScheme) + ShownAddress(request.address) + request.path;
}

std::string DryRunText(const ApiRequest& request) {
    return MethodSent(request) + " " + WholeUrl(request) + "\n" + request.body.value_or("") + "\n";
}

std::string DryRunJsonLine(const ApiRequest& request) {
    ordered_json shown;
    shown["method"] = MethodSent(request);
    shown["url"] = WholeUrl(request);
    shown["body"] = request.body ? ordered_json(*request.body) : ordered_json(nullptr);
    ordered_json line;
    line["dry_run"] = ordered_json::array({shown});
    return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}
