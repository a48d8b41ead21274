/*
 * Matches a request's method and path to the endpoint that serves it, and refuses the rest.
 * RouteOf scans the table by path; the row it returns tells the service whether to parse a body
 * and which lock the endpoint runs under. Two POST paths do no work of their own and send the
 * client on to their commit path.
 */
#include "Routes.h"

#include <cstring>

#include "Endpoints.h"
#include "Text.h"

namespace devd {

namespace {

const Route kRoutes[] = {
    {"GET", "/api/v1/account/status", false, AccountStatus, nullptr},
    {"POST", "/api/v1/user/profile", true, Profile, nullptr},
    {"POST", "/api/v1/deal/feedback/list", true, FeedbackList, nullptr},
    {"POST", "/api/v1/client/update", true, nullptr, ClientUpdate},
    {"POST", "/api/v1/deal/create", true, nullptr, Create},
    {"POST", "/api/v1/deal/status", true, DealStatus, nullptr},
    {"POST", "/api/v1/deal/complete", true, nullptr, Complete},
    {"POST", "/api/v1/deal/cancel", false, RedirectToCommit, nullptr},
    {"POST", "/api/v1/deal/cancel/commit", true, nullptr, Cancel},
    {"POST", "/api/v1/deal/feedback", false, RedirectToCommit, nullptr},
    {"POST", "/api/v1/deal/feedback/commit", true, nullptr, Negative},
    {"POST", "/dev/v1/deal/pay", true, nullptr, Pay},
};

bool MethodFits(const std::string& method, const char* routeMethod) {
    return method == routeMethod || (method == "HEAD" && std::strcmp(routeMethod, "GET") == 0);
}

}  // namespace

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
