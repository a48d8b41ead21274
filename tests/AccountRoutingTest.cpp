// How the entry point routes "account status": its help, the action chosen,
// the feedback filter and the bitcoin address handed on. Each row's expected
// request and output come from the command halves, tested on their own.
#include <gtest/gtest.h>

#include "Contexts.h"

#include "AccountStatus.h"
#include "AccountTestSupport.h"
#include "urlEncode.h"

namespace {

const std::string kStatus = Envelope(true, "", "<pre>status shown</pre>");
const std::string kProfile = R"({"btckey":"02ab","created":7,"seller":{"count":1}})";
const std::string kList = R"([{"deal":"p1","statustext":"positive"},{"deal":"n1","statustext":"negative"}])";

enum class Action { Status, Info, Rating, Feedbacks };

struct Route {
    Args args;
    Action action;
    std::string bkaddress;
    int fb = kAllFeedbacks;
};

// The one request main should have sent, and what it should have printed.
std::pair<std::string, std::string> Expected(const Route& r) {
    const std::string profile = "POST /api/v1/user/profile [application/json] " + *ProfileRequest("", r.bkaddress).body;
    switch (r.action) {
        case Action::Status:
            return {"GET /api/v1/account/status?address=" + url_encode(r.bkaddress) + " [] ",
                    Delivery(kPlain, "", kStatus, AccountStatusReply).text};
        case Action::Info:
            return {profile, Delivery(kPlain, "", kProfile, [&](const Exchange& e) {
                                 return AccountInfoReply(e, r.bkaddress);
                             }).text};
        case Action::Rating: return {profile, Delivery(kPlain, "", kProfile, AccountRaitingReply).text};
        case Action::Feedbacks:
            return {
                "POST /api/v1/deal/feedback/list [application/json] " + *FeedbackListRequest("", r.bkaddress).body,
                PrintedText(Delivery(kPlain, "", kList,
                                     [&](const Exchange& e) { return AccountFeedbacksReply(e, r.fb); }))};
    }
    return {};
}

const Route kRoutes[] = {
    // Status is the default; the words count wherever they stand.
    {{"account", "status", "1Abc"}, Action::Status, "1Abc"},
    {{"status", "account", "1Abc"}, Action::Status, "1Abc"},
    {{"account", "status", "-h", "1Abc"}, Action::Status, "1Abc"},
    // Actions in the order info, rating, status, feedbacks.
    {{"account", "status", "-f", "-s", "-r", "-i", "1Abc"}, Action::Info, "1Abc"},
    {{"account", "status", "--info", "1Abc"}, Action::Info, "1Abc"},
    {{"account", "status", "-f", "-s", "-r", "1Abc"}, Action::Rating, "1Abc"},
    {{"account", "status", "--rating", "1Abc"}, Action::Rating, "1Abc"},
    {{"account", "status", "-f", "p", "-s", "1Abc"}, Action::Status, "1Abc"},
    {{"account", "status", "--status", "1Abc"}, Action::Status, "1Abc"},
    // The filter: "p" or "n" after -f, then after --feedbacks, which wins.
    {{"account", "status", "-f", "1Abc"}, Action::Feedbacks, "1Abc", kAllFeedbacks},
    {{"account", "status", "-f", "p", "1Abc"}, Action::Feedbacks, "1Abc", kPositiveFeedbacks},
    {{"account", "status", "-f", "n", "1Abc"}, Action::Feedbacks, "1Abc", kNegativeFeedbacks},
    {{"account", "status", "--feedbacks", "n", "1Abc"}, Action::Feedbacks, "1Abc", kNegativeFeedbacks},
    {{"account", "status", "-f", "p", "--feedbacks", "n", "1Abc"}, Action::Feedbacks, "1Abc", kNegativeFeedbacks},
    {{"account", "status", "--feedbacks", "p", "-f", "n", "1Abc"}, Action::Feedbacks, "1Abc", kPositiveFeedbacks},
    {{"account", "status", "-f", "p", "--feedbacks", "x", "1Abc"}, Action::Feedbacks, "1Abc", kPositiveFeedbacks},
    {{"account", "status", "-f", "P", "1Abc"}, Action::Feedbacks, "1Abc", kAllFeedbacks},
};

TEST(AccountStatusRouting, ChoosesOneActionFilterAndAddress) {
    StandIn daemon;
    daemon.script(kStatusPath, Body(kStatus));
    daemon.script(kProfilePath, Body(kProfile));
    daemon.script(kListPath, Body(kList));
    std::size_t sent = 0;
    for (const auto& route : kRoutes) {
        const auto [request, out] = Expected(route);
        const CliRun run = RunAt(daemon.address(), route.args);
        const auto seen = SeenAll(daemon);
        ASSERT_EQ(seen.size(), ++sent) << Invocation(route.args);
        EXPECT_EQ(seen.back(), request) << Invocation(route.args);
        EXPECT_EQ(run.out, out) << Invocation(route.args);
        EXPECT_EQ(run.code, 0);
    }
}

// Where the account status words win, the options and the words of the
// other commands are foreign to it: refused, as they would be ignored.
TEST(AccountStatusRouting, OtherCommandsOptionsAreRefused) {
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"account", "status", "-m", "--help", "1Abc"}, "unknown option: -m (see velk-cli account status --help)\n"},
        // The leading words name the command: "account update" and "deal
        // cancel" here, whose options' values are "status" and "account".
        {{"deal", "cancel", "--reason", "account", "-x", "status", "1Abc"},
         "unknown option: --reason (see velk-cli deal cancel --help)\n"},
        {{"account", "update", "status", "1Abc"}, "unexpected argument: update (see velk-cli account status --help)\n"},
        {{"deal", "cancel", "account", "status", "1Abc"},
         "unexpected argument: deal (see velk-cli account status --help)\n"},
    };
    StandIn daemon;
    for (const auto& [args, line] : cases) {
        const CliRun run = RunAt(daemon.address(), args);
        EXPECT_EQ(run.out, line) << Invocation(args);
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_TRUE(daemon.requests().empty());
}

TEST(AccountStatusRouting, HelpComesBeforeTheActions) {
    const std::vector<std::tuple<Args, EnvChanges, std::string>> cases = {
        {{"account", "status", "--help", "-i", "1Abc"}, {}, "help/AccountStatusHelp.en.txt"},
        {{"--help", "status", "account"}, {}, "help/AccountStatusHelp.en.txt"},
        {{"account", "status", "-f", "p", "--help"}, {{"LANG", "ru_RU.UTF-8"}}, "help/AccountStatusHelp.ru.txt"},
        {{"account", "status", "--help"}, {{"LANG", "ru_RU"}}, "help/AccountStatusHelp.en.txt"},
    };
    StandIn daemon;
    for (const auto& [args, env, fixture] : cases) {
        const CliRun run = RunAt(daemon.address(), args, env);
        EXPECT_EQ(run.out, ReadFixture(fixture)) << Invocation(args);
        EXPECT_EQ(run.code, 0);
    }
    EXPECT_TRUE(daemon.requests().empty());
}

// The text after -m is a message, not the word that picks a command: the
// line goes to account update, which has no -m and refuses it.
TEST(AccountStatusRouting, MessageTextIsNoRoutingWord) {
    StandIn daemon;
    daemon.script(kUpdatePath, Body(Envelope(true, "ok", "")));
    const CliRun run =
        RunAt(daemon.address(), {"account", "update", "-m", "status", "-d", "D", "-s", "S", "-b", "BM", "1Abc"});
    EXPECT_EQ(run.out, "unknown option: -m (see velk-cli account update --help)\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(daemon.requests().empty());
}

}  // namespace
