#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DealTestSupport.h"
#include "Fixtures.h"
#include "TableLines.h"

namespace {

std::string HelpFixture(const std::string& name) { return ReadFixture("help/" + name); }

// A stand-in that answers every deal path, the lookup with a small record.
struct DealDaemon {
    StandIn daemon;
    DealDaemon() {
        daemon.script(kLookup, StandIn::Reply{R"({"payload":"","deal":{"date":"d"}})"});
        for (const char* path : {kCreate, kComplete, kCancel, kFeedback})
            daemon.script(path, StandIn::Reply{Envelope(true, "ok", "")});
    }
    CliRun run(const Args& args, const EnvChanges& env = {}) { return RunAt(daemon.address(), args, env); }
};

struct HelpCase {
    Args args;
    const char* screen;  // fixture name without language and extension
};

// The first word of create, status, complete, cancel, negative that is
// present chooses the screen, wherever the words stand.
const HelpCase kHelpScreens[] = {
    {{"deal", "create", "--help"}, "DealCreateHelp"},
    {{"deal", "status", "-h"}, "DealStatusHelp"},
    {{"-h", "complete", "deal"}, "DealCompleteHelp"},
    {{"deal", "cancel", "--help"}, "DealCancelHelp"},
    {{"deal", "negative", "-h"}, "DealNegativeHelp"},
    {{"deal", "-h", "status", "create"}, "DealCreateHelp"},
    {{"deal", "negative", "cancel", "--help", "X"}, "DealCancelHelp"},
    {{"deal", "cancel", "complete", "-h"}, "DealCompleteHelp"},
    {{"deal", "negative", "-m", "status", "--help"}, "DealNegativeHelp"},
};

TEST(DealHelp, ScreensByteForByteInBothLanguagesAndNothingSent) {
    DealDaemon stand;
    for (const auto& c : kHelpScreens) {
        for (const bool russian : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(c.args));
            const EnvChanges env = russian ? EnvChanges{{"LANG", "ru_RU.UTF-8"}} : EnvChanges{};
            const CliRun run = stand.run(c.args, env);
            EXPECT_EQ(run.out, HelpFixture(std::string(c.screen) + (russian ? ".ru.txt" : ".en.txt")));
            EXPECT_EQ(run.code, 0);
        }
    }
    EXPECT_TRUE(stand.daemon.requests().empty());
}

struct RunCase {
    Args args;
    std::vector<std::string> paths;  // the requests sent, in order
    int code;
    std::string err = "";  // what standard error says
};

const std::string kNeedsSubcommand = "velk-cli: deal needs a subcommand: " + TableCommandsOf("deal");

const RunCase kRuns[] = {
    // No subcommand word: no output but the subcommands on standard error,
    // and exit code 1.
    {{"deal"}, {}, 1, kNeedsSubcommand + "\n"},
    {{"deal", "--help"}, {}, 1, kNeedsSubcommand + "\n"},
    {{"deal", "-h"}, {}, 1, kNeedsSubcommand + "\n"},
    {{"deal", "-m", "create"}, {}, 1, kNeedsSubcommand + "\n"},
    {{"deal", "compete", "X"}, {}, 1, kNeedsSubcommand + " (did you mean complete?)\n"},
    {{"deal", "-m", "compete", "--timeout", "5", "X", "stauts", "cancle"},
     {},
     1,
     kNeedsSubcommand + " (did you mean status?)\n"},
    {{"deal", "crate", "stat"}, {}, 1, kNeedsSubcommand + " (did you mean create?)\n"},
    // Table order decides between words (and TheWordsOfTheOtherCommandsAreStray);
    // the message text is never a word.
    {{"deal", "create", "-a", "status"}, {kCreate}, 0},
    {{"deal", "negative", "-m", "cancel", "-s", "S", "X"}, {kLookup, kFeedback}, 0},
    {{"deal", "cancel", "-m", "--help", "-s", "S", "X"}, {kLookup, kCancel}, 0},
    {{"deal", "negative", "--message", "-h", "X"}, {kLookup, kFeedback}, 0},
};

TEST(DealRouting, PrecedenceByPresenceInTableOrder) {
    for (const auto& c : kRuns) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        DealDaemon stand;
        const CliRun run = RunCli(AtDaemon(stand.daemon.address(), c.args));
        EXPECT_EQ(PathsSeen(stand.daemon), c.paths);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err, c.err);
        if (c.paths.empty()) { EXPECT_EQ(run.out, ""); }
    }
}

// The command that table order chooses reads the other command's word as a
// stray word: nothing is sent, and the refusal names the command chosen.
TEST(DealRouting, TheWordsOfTheOtherCommandsAreStray) {
    const std::pair<Args, std::string> cases[] = {
        {{"deal", "complete", "status", "X"}, "unexpected argument: complete (see velk-cli deal status --help)\n"},
        {{"deal", "cancel", "complete", "X"}, "unexpected argument: cancel (see velk-cli deal complete --help)\n"},
        {{"deal", "negative", "cancel", "X"}, "unexpected argument: negative (see velk-cli deal cancel --help)\n"},
    };
    for (const auto& [args, line] : cases) {
        DealDaemon stand;
        EXPECT_EQ(RunCli(AtDaemon(stand.daemon.address(), args)).out, line);
        EXPECT_TRUE(stand.daemon.requests().empty());
    }
}

// The token after "-m" is the text that is sent, even when it spells a word.
// With --json the reason is the one line on standard output too.
TEST(DealRouting, WithoutSubcommandJsonSaysWhy) {
    const CliRun run = RunCli(AtDaemon("127.0.0.1:1", {"--json", "deal", "compete", "X"}));
    const std::string why = kNeedsSubcommand.substr(std::string("velk-cli: ").size()) + " (did you mean complete?)";
    EXPECT_EQ(run.out, "{\"error\":\"" + why + "\",\"reason\":\"" + why + "\"}\n");
    EXPECT_EQ(run.code, 1);
}

TEST(DealRouting, MessageTextIsSentNotRouted) {
    DealDaemon negative;
    negative.run({"deal", "negative", "-m", "cancel", "-s", "S", "X"});
    const auto feedback = nlohmann::json::parse(negative.daemon.requests().at(1).body);
    EXPECT_EQ(feedback["feedback"]["comments"], "cancel");
    EXPECT_EQ(feedback["customer"]["signature"], "S");

    DealDaemon cancel;
    cancel.run({"deal", "cancel", "-m", "--help", "-s", "S", "X"});
    const auto cancelled = nlohmann::json::parse(cancel.daemon.requests().at(1).body);
    EXPECT_EQ(cancelled["feedback"]["comments"], "--help");
    EXPECT_EQ(cancelled["seller"]["signature"], "S");
}

}  // namespace
