#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include "Contexts.h"
#include "DealTestSupport.h"
#include "DealValues.h"
#include "Deals.h"

namespace {

// Members out of name order, one the commands never name, a number written
// 1.50, and a second " UTC" in "until".
const char kRecord[] =
    R"({"type":"prepayment","at":"shop","date":"2020-01-01 12:00:00 UTC","salt":"s4lt","zeta":[1,2.50],)"
    R"("seller":{"signature":"old","address":"1S"},"customer":{"address":"1C"},)"
    R"("payment":{"until":"2020-01-02 12:00:00 UTC UTC","sum":1.50,"address":"2P"},)"
    R"("feedback":{"leave_before":"2020-01-15 12:00:00 UTC","status":"None","comments":"old"}})";

// Parses the text anew on each call, so a test gets a record of its own. The parsed object gives
// its members back sorted by name, whatever their order in kRecord, and prints 1.50 as 1.5.
json Record() { return json::parse(kRecord); }

// An empty refusal marks a value that must be accepted. In the refused rows the refund of 0 is
// only a filler.
struct RefundCase {
    std::string value;
    int refund;           // when accepted
    std::string refusal;  // the line, when refused
};

// A refund is a number of percent, read whole: no leading digits of another
// shape ("1OO", "0x10", "50,5") and no fraction are taken for it.
const RefundCase kRefunds[] = {
    {"100.00%", 100, ""},
    {"50%", 50, ""},
    {"0", 0, ""},
    {" \t+30", 30, ""},
    {" 50", 50, ""},
    {"+5", 5, ""},
    {"12.0", 12, ""},
    {"1OO", 0, "invalid refund value: 1OO"},
    {"5O", 0, "invalid refund value: 5O"},
    {"1l", 0, "invalid refund value: 1l"},
    {"1e2", 0, "invalid refund value: 1e2"},
    {"50,5", 0, "invalid refund value: 50,5"},
    {"0x10", 0, "invalid refund value: 0x10"},
    {"", 0, "invalid refund value: "},
    {"abc", 0, "invalid refund value: abc"},
    {"%50", 0, "invalid refund value: %50"},
    {"5.", 0, "invalid refund value: 5."},
    {".5", 0, "invalid refund value: .5"},
    {"50 ", 0, "invalid refund value: 50 "},
    {"50%%", 0, "invalid refund value: 50%%"},
    {"- 5", 0, "invalid refund value: - 5"},
    {"+", 0, "invalid refund value: +"},
    {"-5", 0, "invalid refund value: -5"},
    {"-0", 0, "invalid refund value: -0"},
    {" -1%", 0, "invalid refund value:  -1%"},
    {"12.5", 0, "invalid refund value: 12.5 (a whole number of percent)"},
    {"0.75", 0, "invalid refund value: 0.75 (a whole number of percent)"},
    {"100.5", 0, "invalid refund value: 100.5 (a whole number of percent)"},
    {"150", 0, "invalid refund value: 150 (at most 100)"},
    {"99999999999999999999", 0, "invalid refund value: 99999999999999999999 (at most 100)"},
};

TEST(ParseRefund, AWholeNumberOfPercentOrARefusal) {
    for (const auto& c : kRefunds) {
        SCOPED_TRACE(c.value);
        try {
            EXPECT_EQ(ParseRefund(c.value), c.refund);
            // Catches a value accepted by mistake: if "abc" were read as 0, the line above would
            // pass on the filler, and only the non-empty refusal fails the test. A value refused
            // by mistake fails in the handler, where the message is compared with an empty text.
            EXPECT_EQ(c.refusal, "");
        } catch (const Failure& e) { EXPECT_EQ(e.what(), c.refusal); }
    }
}

// The stretch of the sorted body that complete and cancel have in common: payment and salt fall
// between feedback and seller. Both " UTC" endings of "until" have to go, not just the last one.
const std::string kSortedRest =
    R"("payment":{"address":"2P","sum":1.5,"until":"2020-01-02 12:00:00 UTC"},"salt":"s4lt",)";

TEST(CompleteRequest, RecordSentBackSortedWithTimesTrimmed) {
    const ApiRequest positive = CompleteRequest("h:1", Record(), 0);
    // The expected start is 61 characters long and stops inside the header; the body is compared
    // on its own below.
    EXPECT_EQ(positive.commandLine().substr(0, 61), "curl -s -X POST h:1/api/v1/deal/complete -H Content-Type: app");
    EXPECT_EQ(*positive.body,
              R"({"at":"shop","customer":{"address":"1C"},"date":"2020-01-01 12:00:00",)"
              R"("feedback":{"comments":"old","leave_before":"2020-01-15 12:00:00","status":"Positive"},)" +
                  kSortedRest + R"("seller":{"address":"1S","signature":"old"},"type":"prepayment","zeta":[1,2.5]})");
    // A refund above zero turns the status to Negative and adds the number. The searched text ends
    // with the brace, so status must be the last member of feedback, with refund just before it.
    const ApiRequest refund = CompleteRequest("h:1", Record(), 40);
    EXPECT_NE(refund.body->find(R"("refund":40,"status":"Negative"})"), std::string::npos);
}

// The refund goes to CompleteRequest directly, so a row may hold a number that ParseRefund
// refuses. With -5 the status is Positive, and the refund of 7 already in the record stays.
struct RecordCase {
    std::string record;
    int refund;
    std::string body;
};

// Absent or null times stay as they are; a time without " UTC" is kept.
const RecordCase kSmallRecords[] = {
    {"{}", 0, R"({"feedback":{"status":"Positive"}})"},
    {R"({"feedback":null,"payment":null,"date":null})", 1,
     R"({"date":null,"feedback":{"refund":1,"status":"Negative"},"payment":null})"},
    {R"({"feedback":{"refund":7},"date":"today"})", -5,
     R"({"date":"today","feedback":{"refund":7,"status":"Positive"}})"},
};

// An absent or null feedback is replaced by an object, since the status is written into it, while
// a null payment goes back as null.
TEST(CompleteRequest, SmallRecords) {
    for (const auto& c : kSmallRecords) EXPECT_EQ(*CompleteRequest("h", json::parse(c.record), c.refund).body, c.body);
}

// A time of another kind than text, or an object of another kind.
const char* const kUnreadable[] = {
    R"({"date":5})",     R"({"feedback":{"leave_before":[]}})", R"({"payment":{"until":{}}})", R"({"payment":"x"})",
    R"({"feedback":3})",
};

TEST(CompleteAndCancel, UnreadableRecordIsAnInvalidResponse) {
    for (const char* record : kUnreadable) {
        SCOPED_TRACE(record);
        // The texts in the table are all valid JSON, so the parse inside the lambda succeeds and
        // the refusal has to come from the builder.
        ExpectInvalidReply([](const std::string& r) { CompleteRequest("h", json::parse(r), 0); }, record);
        ExpectInvalidReply([](const std::string& r) { CancelRequest("h", json::parse(r), "", ""); }, record);
    }
    // A seller that is no object is tried on cancel alone, the action that writes a signature into
    // it.
    ExpectInvalidReply([](const std::string& r) { CancelRequest("h", json::parse(r), "", ""); }, R"({"seller":true})");
}

TEST(CancelRequest, ReasonAndSignatureSetRedirectsFollowed) {
    // The text holds a quote, a backslash, a line break and a two-byte UTF-8 letter. The first
    // three must arrive escaped and the letter as its raw bytes. The text and "SIG" replace the
    // old comments and signature, while the status stays "None".
    const ApiRequest request = CancelRequest("h:1", Record(), "a \"b\" \\ c\n\xd0\xb4", "SIG");
    // No method is named here, yet the request reaches the daemon as a POST, which
    // DealCancel.RedirectIsFollowed checks for both hops.
    EXPECT_EQ(request.method, "");
    EXPECT_TRUE(request.followRedirects);
    EXPECT_EQ(request.url(), "h:1/api/v1/deal/cancel");
    EXPECT_EQ(*request.body, R"({"at":"shop","customer":{"address":"1C"},"date":"2020-01-01 12:00:00",)"
                             R"("feedback":{"comments":"a \"b\" \\ c\n)"
                             "\xd0\xb4"
                             R"(","leave_before":"2020-01-15 12:00:00","status":"None"},)" +
                                 kSortedRest +
                                 R"("seller":{"address":"1S","signature":"SIG"},"type":"prepayment","zeta":[1,2.5]})");
    // Empty texts are written too, and feedback and seller are created for a record that has
    // neither.
    EXPECT_EQ(*CancelRequest("h", json::object(), "", "").body,
              R"({"feedback":{"comments":""},"seller":{"signature":""}})");
}

struct NegativeCase {
    json deal;
    std::string body;
};

// This body is a fixed set of members rather than the record sent back: zeta, the status and the
// seller's old signature are left out, and what the record lacks is sent as null. Times keep their
// " UTC" here, even the doubled one. A value is copied whatever its kind, as the object under "at"
// shows; only the members inside it come out sorted.
const NegativeCase kNegatives[] = {
    {Record(), R"({"order":"feedback","type":"prepayment","at":"shop","date":"2020-01-01 12:00:00 UTC","salt":"s4lt",)"
               R"("seller":{"address":"1S"},"customer":{"address":"1C","signature":"S"},)"
               R"("payment":{"address":"2P","until":"2020-01-02 12:00:00 UTC UTC","sum":1.5},)"
               R"("feedback":{"leave-before":"2020-01-15 12:00:00 UTC","comments":"leave_before"}})"},
    {json(), R"({"order":"feedback","type":null,"at":null,"date":null,"salt":null,"seller":{"address":null},)"
             R"("customer":{"address":null,"signature":"S"},"payment":{"address":null,"until":null,"sum":null},)"
             R"("feedback":{"leave-before":null,"comments":"leave_before"}})"},
    {json::parse(R"({"at":{"z":1,"a":2},"seller":null})"),
     R"({"order":"feedback","type":null,"at":{"a":2,"z":1},"date":null,"salt":null,"seller":{"address":null},)"
     R"("customer":{"address":null,"signature":"S"},"payment":{"address":null,"until":null,"sum":null},)"
     R"("feedback":{"leave-before":null,"comments":"leave_before"}})"},
};

TEST(NegativeRequest, BodyInItsOwnOrder) {
    for (const auto& c : kNegatives) {
        // The comment text "leave_before" is also the name of a member that is sent as
        // "leave-before". The renaming must not reach into the text.
        const ApiRequest request = NegativeRequest("h:1", c.deal, "leave_before", "S");
        EXPECT_EQ(*request.body, c.body);
        // The address is repeated in the query, where its colon has to be encoded as %3A.
        EXPECT_EQ(request.url(), "h:1/api/v1/deal/feedback?server=h%3A1");
        EXPECT_EQ(request.method, "");
        EXPECT_TRUE(request.followRedirects);
    }
}

TEST(DealRecord, ObjectOrForNegativeFeedbackNull) {
    EXPECT_EQ(DealRecord(R"({"deal":{"a":1}})", false), json::parse(R"({"a":1})"));
    EXPECT_TRUE(DealRecord(R"({"payload":""})", true).is_null());
    EXPECT_TRUE(DealRecord(R"({"deal":null})", true).is_null());
    // Without the flag a reply that lacks a deal is refused like the unreadable ones: the last
    // text here is the one accepted above with the flag set.
    for (const char* reply : {"not json", "", "[1]", R"({"deal":"x"})", R"({"payload":""})"})
        EXPECT_THROW(DealRecord(reply, false), Failure) << reply;
    // The flag excuses a missing or null deal, not one of another kind.
    EXPECT_THROW(DealRecord(R"({"deal":[]})", true), Failure);
}

TEST(ActionReply, FlagAndMessageAsJson) {
    const std::string reply = R"({"result":{"success":false,"message":"no \"way\""}})";
    // The message is printed as JSON, so it keeps its outer quotes and the inner ones stay
    // escaped.
    EXPECT_EQ(Delivery(kPlain, "", reply, ActionReply).text, "success: false\nmessage: \"no \\\"way\\\"\"\n\n");
    EXPECT_EQ(Delivery(kPlain, "", "{}", ActionReply).text, "success: null\nmessage: null\n\n");
    // The exit code tells whether a reply could be read, not what it said: {} gives 0 although the
    // flag is null, while the empty reply below gives 1.
    EXPECT_EQ(Delivery(kPlain, "", "{}", ActionReply).code, 0);
    EXPECT_EQ(OnTheRoad("", [](const std::string& r) { return Delivery(kPlain, "", r, ActionReply); }).code, 1);
    EXPECT_THROW(Delivery(kPlain, "", "[", ActionReply), Failure);
}

// ---- end to end

const std::string kLookupReply =
    R"({"payload":"","deal":{"feedback":{"leave_before":"2020-01-15 12:00:00 UTC"},"date":"2020-01-01 UTC"}})";
const std::string kDone = Envelope(true, "done", "");

// A daemon for one run, scripted in the constructor. An empty lookup or a false actionAnswers
// leaves those paths without a reply, and the run is then expected to print "No response from the
// server."
struct Stand {
    StandIn daemon;
    Stand(const std::string& lookup, bool actionAnswers) {
        if (!lookup.empty()) daemon.script(kLookup, StandIn::Reply{lookup});
        if (actionAnswers)
            for (const char* path : {kComplete, kCancel, kFeedback}) daemon.script(path, StandIn::Reply{kDone});
    }
    CliRun run(const Args& tail) { return RunDeal(daemon, tail); }
    std::vector<std::string> paths() const { return PathsSeen(daemon); }
};

// paths lists the requests in the order they arrived, so an empty list means that the run was
// refused before it asked the server for anything.
struct RunCase {
    Args tail;
    std::string lookup;  // the lookup reply; empty: none
    bool actionAnswers;
    std::string out;  // the whole output, or with oneLine the start of its one line
    bool oneLine;
    int code;
    std::vector<std::string> paths;
};

// Only the start of the line, so the rows that use it set oneLine.
const std::string kInvalid = "Invalid response from the server";
// The line quotes the name given on the command line, so a row that expects it has to ask for deal
// X.
const std::string kNoDeal =
    "no deal found for \"X\" (a deal is named by its code or payment address as the last argument)\n";

// Arguments are checked before the lookup: a bad refund or a text that is not UTF-8, such as
// "\xff", leaves no request behind. A bad --refund is refused even beside a good -r 40, though
// kCompletes shows that -r wins over --refund. An empty -r gets the message for empty options, not
// the one from ParseRefund. After a bad lookup reply the action's path must not be asked.
const RunCase kRuns[] = {
    {{"complete", "X"}, kLookupReply, true, "success: true\nmessage: \"done\"\n\n", false, 0, {kLookup, kComplete}},
    {{"complete", "-r", "abc", "X"}, kLookupReply, true, "invalid refund value: abc\n", false, 1, {}},
    {{"complete", "--refund", "abc", "-r", "40", "X"}, kLookupReply, true, "invalid refund value: abc\n", false, 1, {}},
    {{"complete", "-r", "%50", "X"}, kLookupReply, true, "invalid refund value: %50\n", false, 1, {}},
    {{"complete", "-r", "", "X"}, kLookupReply, true, "option -r | --refund has an empty value\n", false, 1, {}},
    {{"complete", "X"}, "not json", true, kInvalid, true, 1, {kLookup}},
    {{"complete", "-r", "-5", "X"}, kLookupReply, true, "invalid refund value: -5\n", false, 1, {}},
    {{"complete", "X"}, R"({"payload":""})", true, kNoDeal, false, 1, {kLookup}},
    {{"cancel", "X"}, R"({"deal":null})", true, kNoDeal, false, 1, {kLookup}},
    {{"complete", "X"}, "null", true, kInvalid, true, 1, {kLookup}},
    {{"cancel", "X"}, R"({"deal":{"date":5}})", true, kInvalid, true, 1, {kLookup}},
    {{"complete", "X"}, R"({"deal":{"payment":{"until":true}}})", true, kInvalid, true, 1, {kLookup}},
    {{"negative", "X"}, "[1]", true, kInvalid, true, 1, {kLookup}},
    {{"negative", "X"}, R"({"deal":{"seller":"1S"}})", true, kInvalid, true, 1, {kLookup}},
    {{"complete", "X"}, "", true, "No response from the server.\n", false, 1, {kLookup}},
    {{"negative", "X"}, "", true, "No response from the server.\n", false, 1, {kLookup}},
    {{"cancel", "X"}, kLookupReply, false, "No response from the server.\n", false, 1, {kLookup, kCancel}},
    {{"negative", "X"}, kLookupReply, false, "No response from the server.\n", false, 1, {kLookup, kFeedback}},
    {{"cancel", "X"}, kLookupReply, true, "success: true\nmessage: \"done\"\n\n", false, 0, {kLookup, kCancel}},
    {{"cancel", "-m", "\xff", "X"}, kLookupReply, true, "", true, 1, {}},
    {{"negative", "-s", "S\xc3", "X"}, kLookupReply, true, "", true, 1, {}},
    {{"complete", "\xc3("}, kLookupReply, true, "", true, 1, {}},
};

TEST(DealActions, RunsAgainstTheStandIn) {
    for (const auto& c : kRuns) {
        SCOPED_TRACE(testing::PrintToString(c.tail) + " after " + c.lookup);
        // A new daemon for each row, so that paths() holds the requests of this run alone.
        Stand stand(c.lookup, c.actionAnswers);
        const CliRun run = stand.run(c.tail);
        if (c.oneLine) {
            // Tests for a prefix. The rows with an empty out leave the wording of the refusal open
            // and rely on the exit code and the paths.
            EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
            // The first line break must be the last character, so a second line of output fails
            // the row.
            EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
        } else {
            EXPECT_EQ(run.out, c.out);
        }
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(stand.paths(), c.paths);
    }
}

struct CompleteCase {
    Args tail;
    std::string feedback;  // the "feedback" member sent
};

// -r wins over --refund in either order: 30 and 40 give 40 both times. A refund of 0 is the same
// as none and gives Positive, without a refund member.
const CompleteCase kCompletes[] = {
    {{"X"}, R"({"leave_before":"2020-01-15 12:00:00","status":"Positive"})"},
    {{"-p", "X"}, R"({"leave_before":"2020-01-15 12:00:00","status":"Positive"})"},
    {{"-r", "100.00%", "X"}, R"({"leave_before":"2020-01-15 12:00:00","refund":100,"status":"Negative"})"},
    {{"--refund", "30", "-r", "40", "X"}, R"({"leave_before":"2020-01-15 12:00:00","refund":40,"status":"Negative"})"},
    {{"-r", "40", "--refund", "30", "X"}, R"({"leave_before":"2020-01-15 12:00:00","refund":40,"status":"Negative"})"},
    {{"--refund", "0", "X"}, R"({"leave_before":"2020-01-15 12:00:00","status":"Positive"})"},
};

TEST(DealComplete, LookupThenAmendedRecord) {
    for (const auto& c : kCompletes) {
        SCOPED_TRACE(testing::PrintToString(c.tail));
        Stand stand(kLookupReply, true);
        Args tail{"complete"};
        tail.insert(tail.end(), c.tail.begin(), c.tail.end());
        stand.run(tail);
        const auto requests = stand.daemon.requests();
        // Stops the test here when a request is missing, as the lines below index both of them.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].body, R"({"address":"X"})");
        EXPECT_EQ(requests[1].method, "POST");
        // The lookup record's date "2020-01-01 UTC" arrives without its ending, and the record's
        // other member is the feedback under test.
        EXPECT_EQ(requests[1].body, R"({"date":"2020-01-01","feedback":)" + c.feedback + "}");
    }
}

TEST(DealCancel, RedirectIsFollowed) {
    // Built without action answers, because this test gives the cancel path a redirect of its own.
    Stand stand(kLookupReply, false);
    stand.daemon.script(kCancel, StandIn::Reply{"", 307, "/moved"});
    stand.daemon.script("/moved", StandIn::Reply{Envelope(false, "moved here", "")});
    const CliRun run = stand.run({"cancel", "-m", "why", "-s", "S", "X"});
    EXPECT_EQ(run.out, "success: false\nmessage: \"moved here\"\n\n");
    // A refusal by the server, success false, still ends with code 0, since the reply was read and
    // printed.
    EXPECT_EQ(run.code, 0);
    const auto requests = stand.daemon.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string body =
        R"({"date":"2020-01-01","feedback":{"comments":"why","leave_before":"2020-01-15 12:00:00"},)"
        R"("seller":{"signature":"S"}})";
    // Request 0 is the lookup, 1 the cancel and 2 the redirected one. A 307 asks for the same
    // method and body again, so both hops must match.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].body, body);
    }
    EXPECT_EQ(requests[2].path, "/moved");
}

TEST(DealNegative, ServerQueryAndBodyWithoutRecord) {
    // The lookup finds no deal. Complete and cancel stop at such a reply, but negative goes on and
    // sends null for what the record would have given.
    Stand stand(R"({"payload":""})", true);
    const CliRun run = stand.run({"negative", "--message", "\xd0\xbf\xd0\xbb\xd0\xbe\xd1\x85\xd0\xbe", "X"});
    EXPECT_EQ(run.code, 0);
    const auto requests = stand.daemon.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, kFeedback);
    EXPECT_EQ(requests[1].query, "server=127.0.0.1%3A" + std::to_string(stand.daemon.port()));
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body,
              R"({"order":"feedback","type":null,"at":null,"date":null,"salt":null,"seller":{"address":null},)"
              R"("customer":{"address":null,"signature":""},"payment":{"address":null,"until":null,"sum":null},)"
              R"("feedback":{"leave-before":null,"comments":")"
              "\xd0\xbf\xd0\xbb\xd0\xbe\xd1\x85\xd0\xbe"
              R"("}})");
}

TEST(DealActions, DebugBlockAfterThePrintedLines) {
    Stand stand(kLookupReply, true);
    const CliRun run = stand.run({"--debug", "complete", "X"});
    const std::string url =
        "curl -s -X POST " + stand.daemon.address() +
        "/api/v1/deal/complete -H Content-Type: application/json -d "
        R"({"date":"2020-01-01","feedback":{"leave_before":"2020-01-15 12:00:00","status":"Positive"}})";
    // Without the empty line that ends a normal run, because these lines appear twice: as the
    // output itself and again under "Result:". The raw reply stands under "Payload:".
    const std::string lines = "success: true\nmessage: \"done\"\n";
    EXPECT_EQ(run.out, lines +
                           "\n---------------DEBUG---------------\n"
                           "command: " +
                           CliPath() + " --address " + stand.daemon.address() +
                           " deal --debug complete X\n"
                           "success: 0\nurl: " +
                           url + "\nResult: \n" + lines + "\nPayload: \n" + kDone +
                           "\n"
                           "---------------END DEBUG---------------\n");
}

}  // namespace
