#include "Routes.h"

#include <cstring>

#include "Endpoints.h"
#include "Text.h"

namespace devd {

namespace {

const std::vector<Route> kRoutes = {
    {"GET", "/api/v1/account/status", false, true, AccountStatus, nullptr},
    {"POST", "/api/v1/user/profile", true, false, Profile, nullptr},
    {"POST", "/api/v1/deal/feedback/list", true, false, FeedbackList, nullptr},
    {"POST", "/api/v1/client/update", true, true, nullptr, ClientUpdate},
    {"POST", "/api/v1/deal/create", true, false, nullptr, Create},
    {"POST", "/api/v1/deal/status", true, false, DealStatus, nullptr},
    {"POST", "/api/v1/deal/complete", true, false, nullptr, Complete},
    {"POST", "/api/v1/deal/cancel", false, false, RedirectToCommit, nullptr},
    {"POST", "/api/v1/deal/cancel/commit", true, false, nullptr, Cancel},
    {"POST", "/api/v1/deal/feedback", false, false, RedirectToCommit, nullptr},
    {"POST", "/api/v1/deal/feedback/commit", true, false, nullptr, Negative},
    {"POST", "/dev/v1/deal/pay", true, false, nullptr, Pay},
};

bool MethodFits(const std::string& method, const char* routeMethod) {
    return method == routeMethod || (method == "HEAD" && std::strcmp(routeMethod, "GET") == 0);
}

}  // namespace

const std::vector<Route>& RouteTable() { return kRoutes; }

// The query arrives decoded, so it is encoded again: /api/v1/deal/cancel with a=1 and b=2 goes to
// /api/v1/deal/cancel/commit?a=1&b=2. Status 307 has the client repeat the POST with its body.
Reply RedirectToCommit(const State&, const Request& r) {
    std::string location = r.path + "/commit";
    std::string sep = "?";
    for (auto& [key, value] : r.query) {
        location += sep + PercentEncode(key) + "=" + PercentEncode(value);
        sep = "&";
    }
    Reply reply = Json(307, Envelope(true, "continue at " + location, ""));
    reply.location = location;
    return reply;
}

bool HtmlPayloads(const std::string& path) {
    for (const Route& route : kRoutes)
        if (path == route.path) return route.html;
    return false;
}

// Each path has one row, so a wrong method is refused at the first match.
const Route& RouteOf(const std::string& method, const std::string& path) {
    for (const Route& route : kRoutes) {
        if (path != route.path) continue;
        if (!MethodFits(method, route.method)) Refuse(405, path + " takes " + route.method + ", not " + method);
        return route;
    }
    Refuse(404, "unknown path " + path);
}

}  // namespace devd
