#include <gtest/gtest.h>

#include "Contexts.h"
#include "DealTestSupport.h"
#include "Deals.h"

namespace {

struct PaidCase {
    std::string decoded;
    bool paid;
};

// A paid word counts only where no ASCII letter or digit touches it.
const PaidCase kPaid[] = {
    {"Status: Paid", true},
    {"<b>Paid</b>", true},
    {"Paid.", true},
    {"Paid", true},
    {"Completed\n", true},
    {"state=Executed", true},
    {"NotPaid, then Paid", true},
    {"Paid2 Executed", true},
    {"NotPaid", false},
    {"Paid2", false},
    {"paid", false},
    {"Unpaid Incompleted", false},
    {"", false},
    {"PAID", false},
    {"_Paid", true},
};

// A rejected hit does not end the search: in "NotPaid, then Paid" the first Paid touches a letter,
// the second stands free and counts. An underscore is neither letter nor digit, so "_Paid" counts.
TEST(NamesPaidState, WholeWordsOnly) {
    for (const auto& c : kPaid) EXPECT_EQ(NamesPaidState(c.decoded), c.paid) << c.decoded;
}

// The status reply of reply, through the road, as a plain run shows it.
Outcome StatusOf(const std::string& reply, bool checkPaid) {
    return Delivery(kPlain, "", reply, [=](const Exchange& e) { return StatusReply(e, checkPaid); });
}

struct StatusCase {
    std::string reply;
    bool checkPaid;
    std::string text;
    int code;
};

const StatusCase kStatuses[] = {
    {Envelope(false, "", "Status: <b>Paid</b>"), false, "Status: <b>Paid</b>\n\n", 0},
    {Envelope(false, "", "Status: <b>Paid</b>"), true, "Status: <b>Paid</b>\n\n", 0},
    {Envelope(true, "", "Status: NotPaid"), false, "Status: NotPaid\n\n", 0},
    {Envelope(true, "", "Status: NotPaid"), true, "Status: NotPaid\n\n", 1},
    {"{}", true, "\n\n", 1},
};

// The debug block shows the payload as the daemon sent it: a line that the
// text prints beside the payload is not in the block. The payload stands in
// the reply as it is, or with an escape in its JSON string.
TEST(StatusReply, DebugShowsThePayloadAsItCame) {
    for (const std::string& reply : {std::string(R"({"result":{"success":true,"message":""},"payload":"U3RhdHVzOiBQYWlk"})"),
                                    std::string(R"({"result":{"success":true,"message":""},"payload":"\u00553RhdHVzOiBQYWlk"})")}) {
        SCOPED_TRACE(reply);
        const Outcome out = Delivery(Debugging(), "curl", reply, [](const Exchange& e) {
            Outcome printed = StatusReply(e, false);
            printed.text += "Fee: 1\n";
            return printed;
        });
        const std::string shown = PrintedText(out);
        const std::size_t block = shown.find("Payload: \n");
        ASSERT_NE(block, std::string::npos) << shown;
        EXPECT_NE(shown.substr(0, block).find("Fee: 1"), std::string::npos) << shown;
        EXPECT_EQ(shown.substr(block), "Payload: \nStatus: Paid\n\n---------------END DEBUG---------------\n");
    }
}

TEST(StatusReply, PrintsPayloadAndTellsPaidByExitCode) {
    for (const StatusCase& c : kStatuses) {
        SCOPED_TRACE(c.reply + (c.checkPaid ? " -i" : ""));
        const Outcome out = StatusOf(c.reply, c.checkPaid);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.code, c.code);
    }
    for (const bool checkPaid : {true, false}) {
        const Outcome none = OnTheRoad("", [=](const std::string& r) { return StatusOf(r, checkPaid); });
        EXPECT_EQ(none.text, "No response from the server.\n");
        EXPECT_EQ(none.code, 1);
    }
    for (const std::string unreadable : {"<html>", R"({"payload":[]})"})
        EXPECT_THROW(StatusOf(unreadable, false), Failure) << unreadable;
}

CliRun RunStatus(StandIn& daemon, const Args& tail) { return RunDeal(daemon, {"status"}, tail); }

struct RunCase {
    Args tail;
    std::string payload;
    std::string lookedUp;  // the "address" of the lookup body
    int code;
};

const RunCase kRuns[] = {
    {{"X"}, "Unpaid", "X", 0}, {{"-i", "X"}, "Unpaid", "X", 1}, {{"--is-paid", "X"}, "Completed", "X", 0},
};

TEST(DealStatus, LooksUpTheLastToken) {
    for (const auto& c : kRuns) {
        SCOPED_TRACE(testing::PrintToString(c.tail));
        StandIn daemon;
        daemon.script(kLookup, StandIn::Reply{Envelope(true, "", c.payload)});
        const CliRun run = RunStatus(daemon, c.tail);
        EXPECT_EQ(run.out, c.payload + "\n\n");
        EXPECT_EQ(run.code, c.code);
        const auto requests = daemon.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
        EXPECT_EQ(requests[0].body, R"({"address":")" + c.lookedUp + "\"}");
    }
}

// With --debug the lookup's command line and reply come before anything
// else, the no-response line and the invalid-reply line included.
TEST(DealStatus, DebugLinesComeFirst) {
    StandIn daemon;
    const std::string url = "curl -s -X POST " + daemon.address() +
                            R"(/api/v1/deal/status -H Content-Type: application/json -d {"address":"X"})";
    const std::string head = "command line\n" + url + "\n";
    // Nothing is scripted yet, so the reply is empty but still gets its own line: the extra
    // newline before the message.
    EXPECT_EQ(RunStatus(daemon, {"--debug", "X"}).out, head + "\nNo response from the server.\n");

    daemon.script(kLookup, StandIn::Reply{"not json"});
    const CliRun invalid = RunStatus(daemon, {"--debug", "X"});
    // The 9 is "not json" plus its newline.
    EXPECT_EQ(invalid.out.substr(0, head.size() + 9), head + "not json\n");
    EXPECT_EQ(invalid.out.substr(head.size() + 9).rfind("Invalid response from the server", 0), 0u);
    EXPECT_EQ(invalid.code, 1);

    const std::string reply = Envelope(true, "", "Paid");
    daemon.script(kLookup, StandIn::Reply{reply});
    const CliRun run = RunStatus(daemon, {"--debug", "-i", "X"});
    EXPECT_EQ(run.out, head + reply +
                           "\nPaid\n\n"
                           "---------------DEBUG---------------\n"
                           "command: " +
                           CliPath() + " --address " + daemon.address() +
                           " deal status --debug -i X\n"
                           "success: 1\nurl: " +
                           url + "\nResult: \n" + reply +
                           "\nPayload: \nPaid\n\n"
                           "---------------END DEBUG---------------\n");
    EXPECT_EQ(run.code, 0);
}

TEST(DealStatus, NonUtf8AddressSendsNothing) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
    // The byte 0xff never occurs in UTF-8, so a JSON body cannot carry it. The first newline must
    // be the last character, which rules out a second line.
    const CliRun run = RunStatus(daemon, {"\xff"});
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(daemon.requests().empty());
}

}  // namespace
