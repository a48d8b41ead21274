#pragma once
// Shared by the account command tests: runs of the real binary against the
// stand-in daemon, recorded requests as one comparable line, fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClosedPort.h"
#include "DaemonPaths.h"
#include "Fixtures.h"
#include "InvalidReply.h"
#include "RunAt.h"
#include "StandIn.h"

inline const std::string& kNoReply = kNoResponse;

inline StandIn::Reply Body(const std::string& body) { return StandIn::Reply{body, 200, ""}; }

// "METHOD /path?query [Content-Type] body", as the stand-in received it.
inline std::string Seen(const StandIn::Request& r) {
    return r.method + " " + r.path + (r.query.empty() ? "" : "?" + r.query) + " [" + r.header("Content-Type") + "] " +
           r.body;
}

inline std::vector<std::string> SeenAll(const StandIn& daemon) {
    std::vector<std::string> lines;
    for (const auto& r : daemon.requests()) lines.push_back(Seen(r));
    return lines;
}

// A daemon address where nothing listens: a stand-in's, once it has stopped.

// The "command: " line's text: the program and its arguments, single-spaced.
inline std::string Invocation(const Args& args) {
    std::string line = CliPath();
    for (const auto& a : args) line += " " + a;
    return line;
}

// The --debug block that ends a run.
inline std::string DebugText(const Args& args, bool success, const std::string& url, const std::string& result,
                             const std::string& payload) {
    return "---------------DEBUG---------------\ncommand: " + Invocation(args) + "\nsuccess: " + (success ? "1" : "0") +
           "\nurl: " + url + "\nResult: \n" + result + "\nPayload: \n" + payload +
           "\n---------------END DEBUG---------------\n";
}

// A text that cannot go into a JSON body: one line naming it, exit 1, and
// nothing reaches the daemon.
inline void ExpectUnsendable(const CliRun& run, const StandIn& daemon) {
    EXPECT_NE(run.out.find("UTF-8"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(daemon.requests().empty());
}
