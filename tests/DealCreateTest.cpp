#include <gtest/gtest.h>

#include "Contexts.h"

#include <ctime>

#include "DealTestSupport.h"
#include "DealValues.h"
#include "Deals.h"

namespace {

// The hint that ends the refusal of a time value, shared by the direct tests and the full runs.
// The leading space parts it from the quoted value.
const std::string kTimeForms = " (use YYYY-MM-DD, \"YYYY-MM-DD HH:MM:SS\" or an offset such as 30M, 12H, 7D)";

constexpr std::time_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

struct DateCase {
    std::string value;
    std::string sent;
};

// Offsets are added to kNow and sent without a zone, while dates are sent with " UTC". The unit
// may be in either case. The bounds are those of a signed 32-bit count of seconds: 24855d is
// 2147472000 seconds and fits below 2147483647, but 24856d is 2147558400 and stands among the
// refused values. The two texts of 23 characters come out as they were, in capitals.
const DateCase kDates[] = {
    {"1d", "2023-11-15 22:13:20"},
    {"10D", "2023-11-24 22:13:20"},
    {"-2h", "2023-11-14 20:13:20"},
    {"90m", "2023-11-14 23:43:20"},
    {"+30s", "2023-11-14 22:13:50"},
    {"0s", "2023-11-14 22:13:20"},
    {"2147483647s", "2091-12-03 01:27:27"},
    {"-2147483648S", "1955-10-27 18:59:12"},
    {"24855d", "2091-12-02 22:13:20"},
    {"2020-01-01", "2020-01-01 00:00:00 UTC"},
    {"2020-01-01 12:30:00", "2020-01-01 12:30:00 UTC"},
    {"2020-01-01 00:00:00 utc", "2020-01-01 00:00:00 UTC"},
    {"longer than twenty-two!", "LONGER THAN TWENTY-TWO!"},
};

TEST(GetDate, RelativeAndAbsoluteForms) {
    for (const auto& c : kDates) EXPECT_EQ(GetDateAt(c.value, kNow), c.sent) << c.value;
}

// Values that would otherwise silently mean "now" or wrap around.
const char* const kBadDates[] = {
    "15",
    "d",
    "xd",
    "-d",
    "1.5h",
    "10w",
    " 5d",
    "5 d",
    "10dd",
    "2020-1-01",
    "2020-01-01 00:00",
    "2020-01-01 00:00:00 Z",
    "2147483648s",
    "-2147483649s",
    "24856d",
    "99999999999999999999m",
};

TEST(GetDate, RefusesWhatItCannotRead) {
    // Copied into a string so that the expected message can be joined from it.
    for (const std::string value : kBadDates) {
        try {
            GetDateAt(value, kNow);
            // Reached only when nothing was thrown; without it an accepted value would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << value;
        } catch (const Failure& e) { EXPECT_EQ(e.what(), "invalid time value: " + value + kTimeForms); }
    }
}

TEST(CreateRequest, MembersInOrderEveryValueText) {
    // With nothing given, the parties, the type and the sum are sent as empty texts, but "until"
    // and the whole feedback are left out.
    const ApiRequest bare = CreateRequest("h:1", {});
    EXPECT_EQ(bare.commandLine(),
              "curl -s -X POST h:1/api/v1/deal/create -H Content-Type: application/json -d "
              R"({"at":"","type":"","seller":{"address":""},"customer":{"address":""},"payment":{"sum":""}})");
    // The values are given as site, seller, customer, type, sum, leave-before and until, which is
    // not the order of the body. "L" and "P" pass through as they are, so times must be converted
    // before this call. The sum stays text.
    const ApiRequest full = CreateRequest("h:1", {"site", "1S", "1C", "prepayment", "0.5", "L", "P"});
    EXPECT_EQ(*full.body, R"({"at":"site","type":"prepayment","seller":{"address":"1S"},)"
                          R"("customer":{"address":"1C"},"payment":{"sum":"0.5","until":"P"},)"
                          R"("feedback":{"leave-before":"L"}})");
}

struct ReplyCase {
    std::string reply;
    std::string printed;
};

// The message is printed as JSON with its quotes, the payload raw. Two line breaks follow the
// payload, so "code 42\n" ends in three, and a null payload prints as an empty one.
const ReplyCase kReplies[] = {
    {Envelope(true, "created", "code 42\n"), "success: true\nmessage: \"created\"\ncode 42\n\n\n"},
    {Envelope(false, "a \"b\"", "<b>x</b>"), "success: false\nmessage: \"a \\\"b\\\"\"\n<b>x</b>\n\n"},
    {R"({"payload":null})", "success: null\nmessage: null\n\n\n"},
};

TEST(CreateReply, PrintsFlagMessageAndRawPayload) {
    for (const auto& c : kReplies) {
        const Outcome out = Delivery(kPlain, "", c.reply, CreateReply);
        EXPECT_EQ(out.text, c.printed);
        EXPECT_EQ(out.code, 0);
    }
    // Even in the debugging context an empty reply gives just this line, with no debug block after
    // it.
    EXPECT_EQ(OnTheRoad("", [](const std::string& r) { return Delivery(Debugging(), "", r, CreateReply); }).text,
              "No response from the server.\n");
    EXPECT_EQ(OnTheRoad("", [](const std::string& r) { return Delivery(Debugging(), "", r, CreateReply); }).code, 1);
    EXPECT_THROW(Delivery(kPlain, "", R"({"payload":7})", CreateReply), Failure);
}

CliRun RunCreate(StandIn& daemon, const Args& options) { return RunDeal(daemon, {"create"}, options); }

struct BodyCase {
    Args options;
    std::string body;
};

const std::string kEmptyParties = R"("seller":{"address":""},"customer":{"address":""})";

// Where both spellings are given, the long one wins whatever the order: -a a1 and --at a2 give a2.
// Among the three for leave-before, the one with the hyphen wins. The last row has a value that
// spells a subcommand; it must stay the seller and not turn the run into a status request.
const BodyCase kBodies[] = {
    {{}, R"({"at":"","type":"",)" + kEmptyParties + R"(,"payment":{"sum":""}})"},
    {{"-a", "A", "-s", "S", "-c", "C", "-t", "T", "-g", "0.5", "-l", "2020-01-01", "-p", "2020-01-02 00:00:00 utc"},
     R"({"at":"A","type":"T","seller":{"address":"S"},"customer":{"address":"C"},)"
     R"("payment":{"sum":"0.5","until":"2020-01-02 00:00:00 UTC"},"feedback":{"leave-before":"2020-01-01 00:00:00 UTC"}})"},
    {{"--at", "a2", "-a",     "a1", "-s", "s1", "--seller", "s2", "--customer", "c2",         "-c",    "c1",
      "-t",   "t1", "--type", "t2", "-g", "1",  "--sum",    "2",  "-p",         "2020-01-01", "--pay", "2021-01-01"},
     R"({"at":"a2","type":"t2","seller":{"address":"s2"},"customer":{"address":"c2"},)"
     R"("payment":{"sum":"2","until":"2021-01-01 00:00:00 UTC"}})"},
    {{"--leave-before", "2020-01-01"},
     R"({"at":"","type":"",)" + kEmptyParties +
         R"(,"payment":{"sum":""},"feedback":{"leave-before":"2020-01-01 00:00:00 UTC"}})"},
    {{"--leave_before", "2020-01-01"},
     R"({"at":"","type":"",)" + kEmptyParties +
         R"(,"payment":{"sum":""},"feedback":{"leave-before":"2020-01-01 00:00:00 UTC"}})"},
    {{"--leave_before", "2020-01-01", "--leave-before", "2021-02-03", "-l", "2019-01-01"},
     R"({"at":"","type":"",)" + kEmptyParties +
         R"(,"payment":{"sum":""},"feedback":{"leave-before":"2021-02-03 00:00:00 UTC"}})"},
    {{"-s", "status"},
     R"({"at":"","type":"","seller":{"address":"status"},"customer":{"address":""},"payment":{"sum":""}})"},
};

TEST(DealCreate, OptionsToBody) {
    StandIn daemon;
    daemon.script(kCreate, StandIn::Reply{Envelope(true, "ok", "P")});
    for (const auto& c : kBodies) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        // The daemon is shared by all rows and keeps its requests, so each run is checked by the
        // one request it adds.
        const std::size_t before = daemon.requests().size();
        const CliRun run = RunCreate(daemon, c.options);
        EXPECT_EQ(run.out, "success: true\nmessage: \"ok\"\nP\n\n");
        EXPECT_EQ(run.code, 0);
        const auto requests = daemon.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method, "POST");
        EXPECT_EQ(requests.back().path, kCreate);
        EXPECT_EQ(requests.back().header("Content-Type"), "application/json");
        EXPECT_EQ(requests.back().body, c.body);
    }
}

TEST(DealCreate, RelativeTimesCountFromTheClock) {
    StandIn daemon;
    daemon.script(kCreate, StandIn::Reply{Envelope(true, "", "")});
    // The run reads the clock between these two readings, so a second that ticks over on the way
    // is met by accepting either result.
    const std::time_t before = std::time(nullptr);
    RunCreate(daemon, {"-p", "1d", "-l", "-2h"});
    const std::time_t after = std::time(nullptr);
    const std::string body = daemon.requests().at(0).body;
    // 9 is the length of "until":" with its quotes and colon, and 16 that of "leave-before":"
    // below. An offset is sent as YYYY-MM-DD HH:MM:SS, which is 19 characters.
    const std::string until = body.substr(body.find("\"until\":\"") + 9, 19);
    const std::string leave = body.substr(body.find("\"leave-before\":\"") + 16, 19);
    // GetDateAt itself is pinned down above; here only the clock it is given.
    EXPECT_TRUE(until == GetDateAt("1d", before) || until == GetDateAt("1d", after)) << until;
    EXPECT_TRUE(leave == GetDateAt("-2h", before) || leave == GetDateAt("-2h", after)) << leave;
}

TEST(DealCreate, BadTimeValueSendsNothing) {
    StandIn daemon;
    daemon.script(kCreate, StandIn::Reply{Envelope(true, "", "")});
    for (const Args& options :
         {Args{"-p", "15"}, Args{"-l", "xd"}, Args{"-p", "1d", "--leave-before", "2020-01-01 0"}}) {
        const CliRun run = RunCreate(daemon, options);
        // The refused value is taken from the end of the list, so each row has to put it last. In
        // the third row the good "1d" before it must not get the request sent.
        EXPECT_EQ(run.out, "invalid time value: " + options.back() + kTimeForms + "\n");
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_TRUE(daemon.requests().empty());
}

TEST(DealCreate, NoResponseAndDebugBlock) {
    StandIn daemon;
    // Runs before the path is scripted, so the daemon has no answer to give yet.
    EXPECT_EQ(RunCreate(daemon, {}).out, "No response from the server.\n");
    const std::string reply = Envelope(false, "no", "why\n");
    daemon.script(kCreate, StandIn::Reply{reply});
    const CliRun run = RunCreate(daemon, {"--debug", "-a", "x"});
    const std::string url = "curl -s -X POST " + daemon.address() +
                            "/api/v1/deal/create -H Content-Type: application/json -d "
                            R"({"at":"x","type":"",)" +
                            kEmptyParties + R"(,"payment":{"sum":""}})";
    // The block follows the complete normal output, whose payload "why\n" is printed with two more
    // line breaks. Here the raw reply stands under "Result:" and the payload alone under
    // "Payload:".
    EXPECT_EQ(run.out,
              "success: false\nmessage: \"no\"\nwhy\n\n\n"
              "---------------DEBUG---------------\n"
              "command: " +
                  CliPath() + " --address " + daemon.address() +
                  " deal create --debug -a x\n"
                  "success: 1\nurl: " +
                  url + "\nResult: \n" + reply +
                  "\nPayload: \nwhy\n\n"
                  "---------------END DEBUG---------------\n");
    EXPECT_EQ(run.code, 0);
}

}  // namespace
