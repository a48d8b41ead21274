// Money actions never run on a misread command line: an option joined to its
// value with "=" is refused before anything is sent, message text aside, and
// a lookup that finds no deal says so instead of blaming the daemon.
#include <gtest/gtest.h>

#include "Commands.h"
#include "DaemonPaths.h"
#include "RunAt.h"
#include "StandIn.h"

namespace {

const std::string kLookupReply = R"({"payload":"","deal":{"date":"2020-01-01 12:00:00 UTC"}})";

// A daemon that would complete or cancel any deal.
struct Willing {
    StandIn daemon;
    Willing(const std::string& lookup = kLookupReply) {
        daemon.script(kLookup, StandIn::Reply{lookup});
        for (const char* path : {kComplete, kCancel}) daemon.script(path, StandIn::Reply{Envelope(true, "done", "")});
    }
    CliRun run(const Args& args) { return RunAt(daemon.address(), args); }
};

std::string Refusal(const std::string& token, const std::string& spelling, const std::string& value) {
    return "invalid option: " + token + " (write the value as the next word: " + spelling + " " + value + ")\n";
}

void ExpectRefused(const Args& args, const std::string& line) {
    SCOPED_TRACE(testing::PrintToString(args));
    Willing stand;
    const CliRun run = stand.run(args);
    EXPECT_EQ(run.out, line);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(stand.daemon.requests().empty());
}

// Every spelling of the command table, whichever command it belongs to.
TEST(JoinedValue, EverySpellingIsRefused) {
    const std::vector<std::string> spellings = AllSpellings();
    ASSERT_GT(spellings.size(), 40u);
    for (const std::string& spelling : spellings)
        ExpectRefused({"deal", "complete", spelling + "=50", "X"}, Refusal(spelling + "=50", spelling, "50"));
}

struct RefusalCase {
    Args args;
    std::string line;
};

const RefusalCase kRefusals[] = {
    {{"deal", "complete", "--refund=", "X"}, Refusal("--refund=", "--refund", "")},
    {{"--address=127.0.0.1:1", "deal", "status", "X"}, Refusal("--address=127.0.0.1:1", "--address", "127.0.0.1:1")},
    // The first such token, in command line order.
    {{"deal", "--debug=1", "complete", "-r=5", "X"}, Refusal("--debug=1", "--debug", "1")},
    // Only the first "-m" is followed by message text.
    {{"deal", "cancel", "-m", "why", "-m", "--refund=5", "X"}, Refusal("--refund=5", "--refund", "5")},
};

TEST(JoinedValue, RefusalNamesTheFirstToken) {
    for (const RefusalCase& c : kRefusals) ExpectRefused(c.args, c.line);
}

// The text after the first "-m" or "--message" is the user's own.
TEST(JoinedValue, MessageTextIsLeftAlone) {
    for (const std::string flag : {"-m", "--message"})
        for (const std::string text : {"--refund=5", "--address=h:p"}) {
            SCOPED_TRACE(flag + " " + text);
            Willing stand;
            const CliRun run = stand.run({"deal", "cancel", flag, text, "-s", "S", "X"});
            EXPECT_EQ(run.out, "success: true\nmessage: \"done\"\n\n");
            ASSERT_EQ(stand.daemon.requests().size(), 2u);
            EXPECT_NE(stand.daemon.requests()[1].body.find("\"comments\":\"" + text + "\""), std::string::npos);
        }
}

struct OrderCase {
    Args args;
    EnvChanges env;
    std::string line;
};

// The curl check, then "=", then the timeout value, then --version.
const OrderCase kOrder[] = {
    {{"--refund=5", "--timeout", "x", "--version"}, {{"PATH", "/nonexistent"}}, "curl: not found\n"},
    {{"--timeout", "x", "--refund=5", "--version"}, {}, Refusal("--refund=5", "--refund", "5")},
    {{"--version", "--timeout", "x"}, {}, "invalid timeout value: x\n"},
};

TEST(ChecksBeforeSending, ComeInOrder) {
    for (const OrderCase& c : kOrder) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CliRun run = RunAt("127.0.0.1:1", c.args, c.env);
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(run.code, 1);
    }
    const CliRun version = RunAt("127.0.0.1:1", {"--timeout", "5", "--version"});
    EXPECT_EQ(version.out.rfind("Version: ", 0), 0u) << version.out;
    EXPECT_EQ(version.code, 0);
}

// A code the daemon knows no deal by.
TEST(NoDealFound, NamesTheLastArgument) {
    const std::string noRecord = R"({"payload":""})";
    const std::string line =
        "no deal found for \"59CFK\" (a deal is named by its code or payment address as the last argument)\n";
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "--debug" : "plain");
        Willing stand(noRecord);
        const std::string lookupLine =
            "curl -s -X POST " + stand.daemon.address() +
            R"(/api/v1/deal/status -H Content-Type: application/json -d {"address":"59CFK"})";
        Args args{"deal", "complete", "-r", "50", "59CFK"};
        if (debug) args.insert(args.begin(), "--debug");
        const CliRun run = stand.run(args);
        EXPECT_EQ(run.out, (debug ? "command line\n" + lookupLine + "\n" + noRecord + "\n" : "") + line);
        EXPECT_EQ(run.code, 1);
        ASSERT_EQ(stand.daemon.requests().size(), 1u);
        EXPECT_EQ(stand.daemon.requests()[0].body, R"({"address":"59CFK"})");
    }
}

}  // namespace
