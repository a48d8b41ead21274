#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ClosedPort.h"
#include "DaemonPaths.h"
#include "ExecCommand.h"
#include "JsonWire.h"
#include "Outcome.h"
#include "Output.h"
#include "RawStandIn.h"
#include "RunAt.h"
#include "RunCli.h"
#include "StandIn.h"

namespace {

using Strings = std::vector<std::string>;

// A port where nothing listens: a stand-in's, once it has stopped.

struct ArgumentsCase {
    const char* name;
    ApiRequest request;
    Strings arguments;
};

// The whole URL stands in the address: the runner must not care where the path begins.
ApiRequest Request(std::string method, std::string url, bool follow, Strings headers, std::optional<std::string> body) {
    ApiRequest r;
    r.method = std::move(method);
    // The path member is left alone here, so the address by itself makes the URL word that the
    // cases expect.
    r.address = std::move(url);
    r.followRedirects = follow;
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

// The order held here is -s, --location, -X with the method, the URL, each header behind its own
// -H, and last -d with the body. A part that is absent leaves no word at all, but an empty body is
// not absent: std::nullopt gives no -d, while "" gives -d and an empty word.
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

// The header and the body keep their blanks unquoted in the joined line, so it cannot be split
// back into the words it came from.
TEST(ApiRequest, CommandLineJoinsWithoutQuoting) {
    ApiRequest r = JsonRequest("POST", "127.0.0.1:4999", "/api/v1/deal/status", ordered_json{{"address", "a b"}});
    EXPECT_EQ(r.commandLine(),
              "curl -s -X POST 127.0.0.1:4999/api/v1/deal/status -H Content-Type: application/json -d "
              "{\"address\":\"a b\"}");
}

TEST(ExecCommand, BodyAndUrlReachTheDaemonAsOneArgumentEach) {
    StandIn daemon;
    daemon.script("/echo", StandIn::Reply{"ok"});
    // A shell between the program and curl would expand $HOME, run the two substitutions and end
    // the command at the semicolon. The body must arrive with its quotes, backslashes and newline
    // as they are.
    const std::string body = "{\"q\":\"\\\"quoted\\\" back\\\\slash\",\n'apostrophe' $HOME $(touch x) `id`; \"}";
    ApiRequest r = Request("", daemon.address() + "/echo?v=a;c'd", false, {"Content-Type: application/json"}, body);
    EXPECT_EQ(ExecCommand(r).reply, "ok");
    const auto seen = daemon.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The request names no method: curl itself turns to POST because of -d.
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].query, "v=a;c'd");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
}

TEST(ExecCommand, ReturnsLongManyLineRepliesWhole) {
    std::string reply;
    // The x's run from 0 to 699 and start again, which makes a reply of about a megabyte. That is
    // more than a pipe holds at once, so the reading has to go on until the end of the output.
    for (int i = 0; i < 3000; ++i) reply += "line " + std::to_string(i) + std::string(i % 700, 'x') + "\n";
    StandIn daemon;
    daemon.script("/long", StandIn::Reply{reply});
    EXPECT_EQ(ExecCommand(Request("", daemon.address() + "/long", false, {}, std::nullopt)).reply, reply);
}

TEST(ExecCommand, NothingListeningGivesTheEmptyText) {
    const int port = ClosedPort();
    EXPECT_EQ(ExecCommand(Request("", "127.0.0.1:" + std::to_string(port) + "/x", false, {}, std::nullopt)).reply, "");
}

TEST(ExecCommand, RefusesAnAddressThatCurlWouldTakeForAnOption) {
    try {
        // As a word of its own this would be read by curl as -o with a file name. The error names
        // the address alone, without the path set on the next line.
        ApiRequest request = Request("", "-o/tmp/velk-owned", false, {}, std::nullopt);
        request.path = "/api/v1/deal/status";
        ExecCommand(request);
        // Without this line a run that throws nothing would pass, as the only other check stands
        // in the catch block.
        FAIL() << "no error";
    } catch (const Failure& e) { EXPECT_STREQ(e.what(), "invalid daemon address: -o/tmp/velk-owned"); }
}

// How curl ended, for the road to say why no reply came.
TEST(ExecCommand, TellsHowCurlEnded) {
    StandIn daemon;
    daemon.script("/ok", StandIn::Reply{"ok"});
    daemon.script("/empty", StandIn::Reply{""});
    RawStandIn hanging({RawStandIn::Response{}});
    struct Case {
        const char* name;
        std::string url;
        int timeout;
        std::string reply;
        bool timedOut;
        // The reply alone does not tell the cases apart, since three of the four give the empty
        // text. 7 is curl's code for a failed connection. A run that timed out shows 0 here, so
        // timedOut has to be looked at as well.
        int exitStatus;
    };
    const Case cases[] = {
        {"a reply", daemon.address() + "/ok", 0, "ok", false, 0},
        {"an empty body", daemon.address() + "/empty", 0, "", false, 0},
        {"nothing listening", "127.0.0.1:" + std::to_string(ClosedPort()) + "/x", 0, "", false, 7},
        {"no answer in time", hanging.address() + "/x", 1, "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CurlResult result = ExecCommand(Request("", c.url, false, {}, std::nullopt), c.timeout);
        EXPECT_EQ(result.reply, c.reply);
        EXPECT_EQ(result.timedOut, c.timedOut);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
    }
}

// One argument to curl holds at most 131,071 bytes: a longer body or URL is
// refused before curl is started, with the size in the reason.
TEST(ExecCommand, ArgumentsTooLongForTheSystemAreNamed) {
    StandIn daemon;
    daemon.script("/p", StandIn::Reply{"ok"});
    const std::string limit = "; one argument to curl holds at most 131,071 bytes";
    struct Case {
        const char* name;
        ApiRequest request;
        std::string reason;  // "" when sent
    };
    // The longest body that is sent has 131,071 bytes; with its closing NUL it fills the 131,072
    // that Linux allows one argument on 4 KiB pages. The size expected for the URL is the address,
    // the 5 characters of "/p?q=" and 131,072 q's.
    const Case cases[] = {
        {"a body at the limit",
         Request("", daemon.address() + "/p", false, {"Content-Type: application/json"}, std::string(131071, 'b')), ""},
        {"a body past it", Request("", daemon.address() + "/p", false, {}, std::string(140000, 'b')),
         "the request body is 140000 bytes" + limit},
        {"a URL past it", Request("", daemon.address() + "/p?q=" + std::string(131072, 'q'), false, {}, std::nullopt),
         "the request URL is " + std::to_string(daemon.address().size() + 5 + 131072) + " bytes" + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = daemon.requests().size();
        try {
            EXPECT_EQ(ExecCommand(c.request).reply, "ok");
            // Reached only when nothing was thrown: a case that expects a reason fails here.
            EXPECT_EQ(c.reason, "");
            EXPECT_EQ(daemon.requests().size(), before + 1);
        } catch (const Failure& e) {
            // what() holds the general line and reason() the size, so both are compared.
            EXPECT_STREQ(e.what(), "popen() failed!");
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(daemon.requests().size(), before);
        }
    }
}

// A deal record that makes the completion body too long: the run says
// "popen() failed!" as before, and only the lookup was sent.
TEST(ExecCommand, ATooLongActionIsNotSent) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{R"({"deal":{"description":")" + std::string(140000, 'd') + R"("}})"});
    const CliRun run = RunCli(AtDaemon(daemon.address(), {"deal", "complete", "X"}));
    EXPECT_EQ(run.out, "popen() failed!\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(daemon.requests().size(), 1u);
}

TEST(CurlAvailable, FollowsTheSearchPath) {
    // getenv points into the environment, which setenv may change, so the value is copied before
    // the first change.
    const char* saved = std::getenv("PATH");
    const std::string path = saved ? saved : "";
    // One directory that does not exist and one that does but holds no curl: neither may count as
    // a find.
    setenv("PATH", "/nonexistent:/proc", 1);
    EXPECT_FALSE(CurlAvailable());
    // The doubled colon makes an empty element in the path; the search must go on past it to the
    // real directories.
    setenv("PATH", ("/nonexistent::" + path).c_str(), 1);
    EXPECT_TRUE(CurlAvailable());
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
