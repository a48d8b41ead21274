// Construction of the service and the way from a request to its endpoint.
#include "Service.h"

#include <cstring>

#include "ServiceHelpers.h"
#include "Text.h"

namespace devd {

namespace {

// What an endpoint may read of a request. The body is parsed only for the
// endpoints that take one, so that a redirect never refuses a bad body.
struct Request {
    const std::string& path;
    const Query& query;
    const std::string& body;

    json Body() const {
        json parsed = json::parse(body, nullptr, false);
        if (parsed.is_discarded()) Refuse(400, "the request body is not JSON");
        if (!parsed.is_object()) Refuse(400, "the request body must be a JSON object");
        return parsed;
    }
};

// The two actions that a real daemon may hand on: answer with a redirect to
// the path that does the work, keeping the query.
Reply RedirectToCommit(const Request& r) {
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

bool MethodFits(const std::string& method, const char* routeMethod) {
    return method == routeMethod || (method == "HEAD" && std::strcmp(routeMethod, "GET") == 0);
}

}  // namespace

json Envelope(bool success, const std::string& message, const std::string& preText) {
    json env;
    env["result"] = {{"success", success}, {"message", message}};
    env["payload"] = Base64Encode("<pre>" + preText + "</pre>");
    return env;
}

Service::Service(ServiceOptions options) : options_(std::move(options)), journal_(options_.stateFile) {
    if (!options_.clock) options_.clock = [] { return std::time(nullptr); };
    rng_.seed(options_.seed ? options_.seed
                            : std::random_device{}() ^ ((unsigned long long)std::random_device{}() << 32));
}

Reply Service::Handle(const std::string& method, const std::string& path, const Query& query, const std::string& body) {
    std::unique_lock<std::mutex> lock(mutex_);
    change_ = Change{};
    change_.feedbackSeq = feedbackSeq_;
    Reply reply;
    try {
        Settle(options_.clock());
        reply = Dispatch(method, path, query, body);
    } catch (const Refusal& r) {
        reply = Json(r.status, Envelope(false, r.message, UserText(r.message)));
    } catch (const std::exception& e) {
        reply = Json(500, Envelope(false, std::string("internal error: ") + e.what(), "internal error"));
    } catch (...) { reply = Json(500, Envelope(false, "internal error", "internal error")); }
    return Commit(lock, std::move(reply));
}

Reply Service::Dispatch(const std::string& method, const std::string& path, const Query& query,
                        const std::string& body) {
    using Handler = Reply (*)(Service&, const Request&);
    struct Route {
        const char* method;
        const char* path;
        Handler handle;
    };
    // Lambdas written here may call the private endpoints.
    static const Route routes[] = {
        {"GET", "/api/v1/account/status", [](Service& s, const Request& r) { return s.AccountStatus(r.query); }},
        {"POST", "/api/v1/user/profile", [](Service& s, const Request& r) { return s.Profile(r.Body()); }},
        {"POST", "/api/v1/deal/feedback/list", [](Service& s, const Request& r) { return s.FeedbackList(r.Body()); }},
        {"POST", "/api/v1/client/update", [](Service& s, const Request& r) { return s.ClientUpdate(r.Body()); }},
        {"POST", "/api/v1/deal/create", [](Service& s, const Request& r) { return s.Create(r.Body()); }},
        {"POST", "/api/v1/deal/status", [](Service& s, const Request& r) { return s.Status(r.Body()); }},
        {"POST", "/api/v1/deal/complete", [](Service& s, const Request& r) { return s.Complete(r.Body()); }},
        {"POST", "/api/v1/deal/cancel", [](Service&, const Request& r) { return RedirectToCommit(r); }},
        {"POST", "/api/v1/deal/cancel/commit", [](Service& s, const Request& r) { return s.Cancel(r.Body()); }},
        {"POST", "/api/v1/deal/feedback", [](Service&, const Request& r) { return RedirectToCommit(r); }},
        {"POST", "/api/v1/deal/feedback/commit",
         [](Service& s, const Request& r) { return s.Negative(r.Body(), r.query); }},
        {"POST", "/dev/v1/deal/pay", [](Service& s, const Request& r) { return s.Pay(r.Body()); }},
    };
    for (const Route& route : routes) {
        if (path != route.path) continue;
        if (!MethodFits(method, route.method)) Refuse(405, path + " takes " + route.method + ", not " + method);
        return route.handle(*this, Request{path, query, body});
    }
    Refuse(404, "unknown path " + path);
}

}  // namespace devd
