#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "FakeCurl.h"
#include "RunCli.h"
#include "StandIn.h"
#include "TableLines.h"

namespace {

constexpr char kNone[] = "";

struct RouteCase {
    std::vector<std::string> args;
    const char* firstPath;  // the request the chosen command sends, or none
    const char* output;     // the start of what it prints
    int code;
    std::string err = "";  // what standard error says
};

// Which command runs when several group words are present.
const RouteCase kRoutes[] = {
    {{"status", "account", "X"}, kStatusPath, "", 0},
    // The words of the commands not chosen are stray words there.
    {{"deal", "create", "account", "status"},
     kNone,
     "unexpected argument: deal (see velk-cli account status --help)\n",
     1},
    {{"account", "update", "status"}, kNone, "unexpected argument: update (see velk-cli account status --help)\n", 1},
    {{"account", "update", "deal", "create"},
     kNone,
     "unexpected argument: deal (see velk-cli account update --help)\n",
     1},
    {{"deal", "cancel", "-m", "status", "-s", "S", "X"}, kLookup, "no deal found for \"X\"", 1},
    {{"deal", "negative", "-m", "account", "--message", "update", "X"}, kLookup, "success: ", 0},
    // The leading words name the command: a command word that is an
    // option's value, or that stands later on the line, names none.
    {{"deal", "create", "-a", "account", "status"},
     kNone,
     "unexpected argument: status (quote a value of several words: -a \"account status \u2026\")\n",
     1},
    {{"account", "update", "-d", "status"}, kNone, "option -d | --date needs a value before the bitcoin address\n", 1},
    {{"deal", "create", "-m", "account", "-a", "status"},
     kNone,
     "unknown option: -m (see velk-cli deal create --help)\n",
     1},
    // Command words after the leading words name no command: the line is
    // refused, shown with them first.
    {{"account", "-m", "status", "deal", "create"},
     kNone,
     "the command words come first: velk-cli deal create --address",
     1},
    {{"account", "-m", "status"}, kNone, "\nUsage: velk-cli [global]", 0},
    {{"deal"}, kNone, "", 1, "velk-cli: deal needs a subcommand: " + TableCommandsOf("deal") + "\n"},
    // A first word that names no group: the global help, and why.
    {{"acount", "status", "X"},
     kNone,
     "\nUsage: velk-cli [global]",
     0,
     "velk-cli: unknown command \"acount\" (did you mean account?)\n"},
    {{"--timeout", "5", "shop", "deal2"},
     kNone,
     "\nUsage: velk-cli [global]",
     0,
     "velk-cli: unknown command \"shop\"\n"},
    {{"--debug"}, kNone, "\nUsage: velk-cli [global]", 0},
    // Help and version where they stand as options, among the leading words
    // or after them; as another option's value they are that value.
    {{"deal", "-h", "status", "create"}, kNone, "\nUsage: velk-cli deal create [options]", 0},
    {{"deal", "--help", "status", "X"}, kNone, "\nUsage: velk-cli deal status ", 0},
    {{"deal", "status", "--version", "X"}, kNone, "Version: ", 0},
    {{"--version", "-m", "deal"}, kNone, "Version: ", 0},
    {{"deal", "cancel", "-m", "--version", "-s", "S", "X"}, kLookup, "no deal found for \"X\"", 1},
    {{"deal", "cancel", "-m", "--help", "-s", "S", "X"}, kLookup, "no deal found for \"X\"", 1},
    {{"account", "stat", "X"}, kNone, "\nUsage: velk-cli [global]", 0},
};

TEST(Routing, PrecedenceByPresence) {
    for (const auto& c : kRoutes) {
        StandIn daemon;
        for (const char* path : {kStatusPath, kCreate, kLookup, kCancel, kFeedback})
            daemon.script(path, StandIn::Reply{Envelope(true, "m", "<pre></pre>")});
        const CliRun run = RunCli(AtDaemon(daemon.address(), c.args));
        const auto seen = daemon.requests();
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(seen.empty() ? std::string() : seen[0].path, c.firstPath);
        EXPECT_EQ(run.out.substr(0, std::string(c.output).size()), c.output);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(Routing, AddressOptionRules) {
    StandIn daemon;
    daemon.script(kStatusPath, StandIn::Reply{Envelope(true, "", "<pre>up</pre>")});
    // An empty --address value keeps the default. Whatever listens there on
    // this machine, a curl of the test's own is asked for it and answers nothing.
    const FakeCurl silent("printf '%s\\n' \"$@\" > \"$FAKE/args\"\n");
    const CliRun empty = RunCli({"account", "status", "--address", "", "X"}, silent.env());
    EXPECT_EQ(silent.read("args"), "-s\n127.0.0.1:4999/api/v1/account/status?address=X\n");
    EXPECT_EQ(empty.out, "No response from the server.\n");
    const CliRun given = RunCli({"account", "status", "--address", daemon.address(), "X"});
    EXPECT_EQ(given.out, "up\n");
    const CliRun dash = RunCli({"account", "status", "--address", "-K/etc/passwd", "X"});
    EXPECT_EQ(dash.out, "invalid daemon address: -K/etc/passwd\n");
    EXPECT_EQ(dash.code, 1);
    EXPECT_EQ(daemon.requests().size(), 1u);
}

TEST(Routing, TextThatIsNotUtf8IsNamedAndNotSent) {
    StandIn daemon;
    const CliRun run = RunCli(
        {"--address", daemon.address(), "account", "update", "-d", "2020-01-01", "-s", "S", "-b", "BM-\xff", "X"});
    EXPECT_EQ(run.out, "invalid text to send: invalid UTF-8 byte at index 3: 0xFF\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(daemon.requests().empty());
}

}  // namespace
