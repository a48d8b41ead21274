// A run that gets no reply still prints "No response from the server." and
// exits 1, and one line on standard error says where it asked and why none
// came, each cause in words of its own.
#include <gtest/gtest.h>

#include "ClosedPort.h"
#include "DaemonPaths.h"
#include "NoReply.h"
#include "RawStandIn.h"
#include "RunCli.h"
#include "StandIn.h"
#include "TableLines.h"

namespace {


// A port where nothing listens: a stand-in's, once it has stopped.

struct CauseCase {
    const char* name;
    std::string address;  // where the run asks
    Args extra;           // further arguments, before the deal
    EnvChanges env;
    std::string cause;  // the line's words after the address
};

void ExpectCause(const CauseCase& c) {
    SCOPED_TRACE(c.name);
    Args args = AtDaemon(c.address, {"deal", "status"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.emplace_back("X");
    const CliRun run = RunCli(args, c.env);
    EXPECT_EQ(run.out, kNoResponse);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "velk-cli: no reply from " + c.address + ": " + c.cause + "\n");
}

TEST(NoReply, EachCauseInItsOwnWords) {
    const RawStandIn silent({std::nullopt});
    const RawStandIn empty({HttpResponse("")});
    const RawStandIn hangsUp({std::string()});
    const std::string closed = ClosedAddress();
    const CauseCase cases[] = {
        {"refused", closed, {}, {}, "could not connect"},
        {"never answers", silent.address(), {"--timeout", "1"}, {}, "no answer within 1 s (--timeout)"},
        {"empty 200", empty.address(), {}, {}, "the daemon answered with an empty body"},
        {"closed at once", hangsUp.address(), {}, {}, "the connection closed with no answer"},
        {"unknown host", "no-such-host.invalid:4999", {}, {}, "could not resolve the host"},
        {"proxy",
         closed,
         {},
         {{"http_proxy", "http://" + ClosedAddress()}, {"no_proxy", std::nullopt}, {"NO_PROXY", std::nullopt}},
         "could not connect (through the proxy that http_proxy names)"},
    };
    for (const CauseCase& c : cases) ExpectCause(c);
}

// Every command of the table, its first request unanswered.
TEST(NoReply, EveryCommandOfTheTableSaysWhy) {
    const std::string closed = ClosedAddress();
    for (const TableLine& line : TableLines()) {
        SCOPED_TRACE(line.name);
        const CliRun run = RunCli(AtDaemon(closed, line.args));
        EXPECT_EQ(run.out, kNoResponse);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "velk-cli: no reply from " + closed + ": could not connect\n");
    }
}

TEST(NoReply, CausesFromCurlsStatus) {
    const std::tuple<CurlEnd, std::string> cases[] = {
        {{true, 0}, "no answer within 30 s (--timeout)"},
        {{false, 0}, "the daemon answered with an empty body"},
        {{false, 6}, "could not resolve the host"},
        {{false, 7}, "could not connect"},
        {{false, 60}, "the certificate is not trusted or does not name the host"},
        {{false, 35}, "the TLS handshake failed (is it an https daemon?)"},
        {{false, 77}, "the CA file cannot be read (is CURL_CA_BUNDLE right?)"},
        {{true, 0, "--wait"}, "no answer within 30 s (--wait)"},
        {{false, 52}, "the connection closed with no answer"},
        {{false, 143}, "curl exit 143"},
    };
    for (const auto& [end, cause] : cases) EXPECT_EQ(NoReplyCause(end, 30), cause);
}

TEST(NoReply, ProxyVariablesAsCurlReadsThem) {
    const std::tuple<EnvChanges, std::string, std::string> cases[] = {
        {{{"http_proxy", "p"}}, "http://h:1", "http_proxy"},    {{{"http_proxy", "p"}}, "h:1", "http_proxy"},
        {{{"HTTPS_PROXY", "p"}}, "https://h:1", "HTTPS_PROXY"}, {{{"HTTPS_PROXY", "p"}}, "http://h:1", ""},
        {{{"all_proxy", "p"}}, "HTTPS://h:1", "all_proxy"},     {{{"ALL_PROXY", ""}}, "h:1", ""},
    };
    // Nothing sends curl past the proxies here.
    for (const char* name : {"no_proxy", "NO_PROXY"}) unsetenv(name);
    for (const auto& [env, url, variable] : cases) {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        for (const auto& [name, value] : env)
            if (value) setenv(name.c_str(), value->c_str(), 1);
        EXPECT_EQ(ProxyVariable(url), variable) << url;
    }
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
}

// The action request may have been done although no reply came: the line
// says so and gives the command that looks; a lookup without a reply sent
// nothing and says no such thing.
TEST(NoReply, AnActionRequestMayHaveBeenDone) {
    const std::string lookup = HttpResponse(R"({"payload":"","deal":{"date":"2020-01-01 12:00:00 UTC"}})");
    for (const std::string action : {"complete", "cancel", "negative"}) {
        SCOPED_TRACE(action);
        const RawStandIn daemon({lookup, std::nullopt});
        Args args{"--timeout", "1", "deal", action, "it's X"};
        if (action != "complete") args.insert(args.end() - 1, {"-s", "S"});
        const CliRun run = RunCli(AtDaemon(daemon.address(), args));
        EXPECT_EQ(run.out, kNoResponse);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "velk-cli: no reply from " + daemon.address() + ": no answer within 1 s (--timeout); the " +
                               action + " request was sent and may have been done: check with velk-cli --address " +
                               daemon.address() + " deal status 'it'\\''s X'\n");
        EXPECT_EQ(daemon.requestLines().size(), 2u);
    }
    const std::string closed = ClosedAddress();
    const CliRun lookupOnly = RunCli(AtDaemon(closed, {"deal", "complete", "X"}));
    EXPECT_EQ(lookupOnly.err, "velk-cli: no reply from " + closed + ": could not connect\n");
}

}  // namespace
