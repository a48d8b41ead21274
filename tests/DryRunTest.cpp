// --dry-run: a line prints the request it would send instead of sending it;
// complete, cancel and negative send their lookup and print the action built
// from its reply. Each line runs twice against one stand-in, with and without
// --dry-run, and what the dry run prints is held to what the real run sent.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DaemonPaths.h"
#include "DryRun.h"
#include "RunAt.h"
#include "StandIn.h"
#include "TableLines.h"

namespace {

// A record with members out of name order, one no command names, UTF-8,
// numbers written 1.50 and times with " UTC": the action sends it back
// amended, and the dry run must print those exact bytes.
const std::string kLookupReply =
    R"({"payload":")" + Base64("Deal X\nState: Paid\n") +
    R"(","deal":{"type":"prepayment","at":"ma\u00efs \"x\"","date":"2020-01-01 12:00:00 UTC","salt":"s","zeta":[1,2.50],)"
    R"("seller":{"address":"1S"},"customer":{"address":"1C"},)"
    R"("payment":{"until":"2020-01-02 12:00:00 UTC","sum":1.50,"address":"2P"},)"
    R"("feedback":{"leave_before":"2020-01-15 12:00:00 UTC"}}})";
const std::string kDone = Envelope(true, "done", "<pre>x</pre>");

void ScriptAll(StandIn& daemon) {
    for (const char* path : {kStatusPath, kUpdatePath, kCreate, kComplete, kCancel, kFeedback})
        daemon.script(path, StandIn::Reply{kDone});
    daemon.script(kProfilePath, StandIn::Reply{R"({"btckey":"b","bitmessages":[],"pgpkey":"k"})"});
    daemon.script(kListPath, StandIn::Reply{"[]"});
    daemon.script(kLookup, StandIn::Reply{kLookupReply});
}

struct Line {
    std::string name;
    Args args;
};

// Every way the table runs a command, and lines whose texts need escaping.
std::vector<Line> Lines() {
    std::vector<Line> lines;
    for (const TableLine& line : TableLines()) lines.push_back({line.name, line.args});
    const std::vector<Line> more = {
        {"deal status --wait", {"deal", "status", "--wait", "1h", "--every", "5m", "X"}},
        {"deal create, text to escape",
         {"deal", "create", "-a", "ma\xc3\xafs \"o\" \\", "-t", "prepayment", "-g", "0.5", "-l", "2027-01-31"}},
        {"deal complete with a refund", {"deal", "complete", "-r", "40", "X"}},
        {"deal cancel, a reason of two lines", {"deal", "cancel", "-m", "out of\nstock \xc3\xa9", "-s", "S=", "X"}},
    };
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// What the dry run should print of a request the stand-in received.
std::string Printed(const StandIn::Request& sent, const std::string& address, bool json) {
    const std::string url = "http://" + address + sent.path + (sent.query.empty() ? "" : "?" + sent.query);
    // Only the lookups of account status go without a body, as a GET.
    const bool hasBody = sent.method != "GET";
    if (!json) return sent.method + " " + url + "\n" + sent.body + "\n";
    nlohmann::ordered_json shown;
    shown["method"] = sent.method;
    shown["url"] = url;
    shown["body"] = hasBody ? nlohmann::ordered_json(sent.body) : nlohmann::ordered_json(nullptr);
    return nlohmann::ordered_json{{"dry_run", nlohmann::ordered_json::array({shown})}}.dump() + "\n";
}

Args With(const Args& first, const Args& line) {
    Args args = first;
    args.insert(args.end(), line.begin(), line.end());
    return args;
}

TEST(DryRun, PrintsWhatTheRunSendsAndSendsOnlyTheLookup) {
    for (const Line& line : Lines())
        for (const bool json : {false, true}) {
            SCOPED_TRACE(line.name + (json ? " --json" : ""));
            StandIn daemon;
            ScriptAll(daemon);
            const Args shown = json ? Args{"--json"} : Args{};
            const CliRun dry = RunAt(daemon.address(), With(With({"--dry-run"}, shown), line.args));
            const std::vector<StandIn::Request> sentDry = daemon.requests();
            const CliRun real = RunAt(daemon.address(), With(shown, line.args));
            std::vector<StandIn::Request> sentReal = daemon.requests();
            sentReal.erase(sentReal.begin(), sentReal.begin() + static_cast<std::ptrdiff_t>(sentDry.size()));
            ASSERT_FALSE(sentReal.empty()) << real.out;
            EXPECT_EQ(dry.code, 0);
            EXPECT_EQ(dry.err, "");
            EXPECT_EQ(dry.out, Printed(sentReal.back(), daemon.address(), json));
            // The real run's requests but its last: nothing, or the lookup.
            ASSERT_EQ(sentDry.size(), sentReal.size() - 1);
            for (std::size_t i = 0; i < sentDry.size(); ++i) {
                EXPECT_EQ(sentDry[i].path, kLookup);
                EXPECT_EQ(sentDry[i].body, sentReal[i].body);
            }
            const bool acts = line.args[1] == "complete" || line.args[1] == "cancel" || line.args[1] == "negative";
            EXPECT_EQ(sentDry.size(), acts ? 1u : 0u);
        }
}

// The run's end is known: whatever the exit codes tell, it is 0.
TEST(DryRun, ExitsZeroUnderDetailedExit) {
    for (const Line& line : Lines()) {
        SCOPED_TRACE(line.name);
        StandIn daemon;
        ScriptAll(daemon);
        const CliRun dry = RunAt(daemon.address(), With({"--detailed-exit", "--dry-run"}, line.args));
        EXPECT_EQ(dry.code, 0) << dry.out;
        EXPECT_FALSE(dry.out.empty());
    }
}

struct LookupCase {
    const char* name;
    std::string reply;  // of the lookup
};

// A lookup that fails ends the dry run as it ends the real one, with nothing
// more sent.
const LookupCase kFailedLookups[] = {
    {"no deal", Envelope(true, "", "no such deal")},
    {"no reply", ""},
    {"not JSON", "<html>"},
};

TEST(DryRun, AFailedLookupFailsAsWithoutIt) {
    for (const LookupCase& c : kFailedLookups)
        for (const Args& line : {Args{"deal", "complete", "X"}, Args{"deal", "cancel", "-m", "why", "-s", "S", "X"}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + line[1]);
            StandIn daemon;
            ScriptAll(daemon);
            daemon.script(kLookup, StandIn::Reply{c.reply});
            const CliRun dry = RunAt(daemon.address(), With({"--dry-run"}, line));
            const CliRun real = RunAt(daemon.address(), line);
            EXPECT_EQ(dry.out, real.out);
            EXPECT_EQ(dry.err, real.err);
            EXPECT_EQ(dry.code, 1);
            EXPECT_EQ(real.code, 1);
            for (const StandIn::Request& sent : daemon.requests()) EXPECT_EQ(sent.path, kLookup);
            EXPECT_EQ(daemon.requests().size(), 2u);
        }
}

// Every refusal of the line comes first: the dry run refuses as the run
// does, sending nothing.
const Args kRefused[] = {
    {"deal", "complete", "-r", "x", "X"},
    {"deal", "status", "--wait", "1x", "X"},
    {"deal", "create", "-a", "shop", "-p", "tomorrow"},
    {"deal", "cancel", "-m", "\xff", "-s", "S", "X"},
    {"account", "update", "-s", "S", "-u", "a", "1A"},
    {"deal", "complete", "--refunds", "5", "X"},
    {"--timeout", "-1", "deal", "status", "X"},
};

TEST(DryRun, RefusesAsTheRunDoes) {
    for (const Args& line : kRefused)
        for (const bool json : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(line) + (json ? " --json" : ""));
            StandIn daemon;
            ScriptAll(daemon);
            const Args shown = json ? Args{"--json"} : Args{};
            const CliRun dry = RunAt(daemon.address(), With(With({"--dry-run"}, shown), line));
            const CliRun real = RunAt(daemon.address(), With(shown, line));
            EXPECT_EQ(dry.out, real.out);
            EXPECT_FALSE(dry.out.empty());
            EXPECT_EQ(dry.code, 1);
            EXPECT_TRUE(daemon.requests().empty());
        }
}

TEST(DryRun, AnAddressRefusedAsWithoutIt) {
    const CliRun run = RunCli({"--dry-run", "--address", "ftp://h:1", "deal", "create", "-a", "shop"});
    EXPECT_EQ(run.out, "invalid daemon address: ftp://h:1\n");
    EXPECT_EQ(run.code, 1);
}

// The method curl uses and the URL it fetches, as the dry run prints them.
TEST(DryRun, MethodAndWholeUrl) {
    struct Case {
        std::string method, address;
        std::optional<std::string> body;
        std::string line;
    };
    const Case cases[] = {
        {"POST", "127.0.0.1:4999", "{}", "POST http://127.0.0.1:4999/p\n{}\n"},
        {"", "h:1", "{}", "POST http://h:1/p\n{}\n"},
        {"", "h:1", std::nullopt, "GET http://h:1/p\n\n"},
        {"", "https://h:1", std::nullopt, "GET https://h:1/p\n\n"},
        // A password is no more shown here than on any other line.
        {"", "u:secret@h:1", std::nullopt, "GET http://u:***@h:1/p\n\n"},
        {"POST", "HTTP://[::1]:1", "{\"a\":\"\xc3\xa9\"}", "POST HTTP://[::1]:1/p\n{\"a\":\"\xc3\xa9\"}\n"},
    };
    for (const Case& c : cases) {
        ApiRequest request;
        request.method = c.method;
        request.address = c.address;
        request.path = "/p";
        request.body = c.body;
        EXPECT_EQ(DryRunText(request), c.line) << c.address;
    }
}

}  // namespace
