#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ExecCommand.h"
#include "JsonWire.h"
#include "Outcome.h"
#include "RunCli.h"
#include "StandIn.h"

namespace {

using Strings = std::vector<std::string>;

struct ArgumentsCase {
    const char* name;
    ApiRequest request;
    Strings arguments;
};

// The whole URL stands in the address: the runner must not care where the path begins.
ApiRequest Request(std::string method, std::string url, bool follow, Strings headers, std::optional<std::string> body) {
    ApiRequest r;
    r.method = std::move(method);
    r.address = std::move(url);
    r.followRedirects = follow;
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

const ArgumentsCase kArguments[] = {
    {"bare GET",
     Request("", "h:1/api/v1/account/status?address=X", false, {}, std::nullopt),
     {"curl", "-s", "h:1/api/v1/account/status?address=X"}},
    {"redirects, no method", Request("", "h:1/p", true, {}, std::nullopt), {"curl", "-s", "--location", "h:1/p"}},
    {"everything",
     Request("POST", "h:1/p", true, {"A: 1", "B: 2"}, "{}"),
     {"curl", "-s", "--location", "-X", "POST", "h:1/p", "-H", "A: 1", "-H", "B: 2", "-d", "{}"}},
    {"blanks and quotes stay inside the URL",
     Request("", "h:1/p?v=a b;c'd", false, {}, std::nullopt),
     {"curl", "-s", "h:1/p?v=a b;c'd"}},
    {"empty body is still a body", Request("", "h:1/p", false, {}, ""), {"curl", "-s", "h:1/p", "-d", ""}},
};

TEST(ApiRequest, ArgumentsInTheirOrder) {
    for (const auto& c : kArguments) EXPECT_EQ(c.request.arguments(), c.arguments) << c.name;
}

TEST(ApiRequest, CommandLineJoinsWithoutQuoting) {
    ApiRequest r = JsonRequest("POST", "127.0.0.1:4999", "/api/v1/deal/status", ordered_json{{"address", "a b"}});
    EXPECT_EQ(r.commandLine(),
              "curl -s -X POST 127.0.0.1:4999/api/v1/deal/status -H Content-Type: application/json -d "
              "{\"address\":\"a b\"}");
}

TEST(ExecCommand, BodyAndUrlReachTheDaemonAsOneArgumentEach) {
    StandIn daemon;
    daemon.script("/echo", StandIn::Reply{"ok"});
    const std::string body = "{\"q\":\"\\\"quoted\\\" back\\\\slash\",\n'apostrophe' $HOME $(touch x) `id`; \"}";
    ApiRequest r = Request("", daemon.address() + "/echo?v=a;c'd", false, {"Content-Type: application/json"}, body);
    EXPECT_EQ(ExecCommand(r), "ok");
    const auto seen = daemon.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].query, "v=a;c'd");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
}

TEST(ExecCommand, ReturnsLongManyLineRepliesWhole) {
    std::string reply;
    for (int i = 0; i < 3000; ++i) reply += "line " + std::to_string(i) + std::string(i % 700, 'x') + "\n";
    StandIn daemon;
    daemon.script("/long", StandIn::Reply{reply});
    EXPECT_EQ(ExecCommand(Request("", daemon.address() + "/long", false, {}, std::nullopt)), reply);
}

TEST(ExecCommand, NothingListeningGivesTheEmptyText) {
    int port;
    {
        StandIn closed;
        port = closed.port();
    }
    EXPECT_EQ(ExecCommand(Request("", "127.0.0.1:" + std::to_string(port) + "/x", false, {}, std::nullopt)), "");
}

TEST(ExecCommand, RefusesAnAddressThatCurlWouldTakeForAnOption) {
    try {
        ApiRequest request = Request("", "-o/tmp/velk-owned", false, {}, std::nullopt);
        request.path = "/api/v1/deal/status";
        ExecCommand(request);
        FAIL() << "no error";
    } catch (const Failure& e) { EXPECT_STREQ(e.what(), "invalid daemon address: -o/tmp/velk-owned"); }
}

TEST(CurlAvailable, FollowsTheSearchPath) {
    const char* saved = std::getenv("PATH");
    const std::string path = saved ? saved : "";
    setenv("PATH", "/nonexistent:/proc", 1);
    EXPECT_FALSE(CurlAvailable());
    setenv("PATH", ("/nonexistent::" + path).c_str(), 1);
    EXPECT_TRUE(CurlAvailable());
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
