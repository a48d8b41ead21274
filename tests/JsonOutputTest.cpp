// --json: one line of JSON per run, beside the text that the same run prints
// without it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ClosedPort.h"
#include "DaemonPaths.h"
#include "RawStandIn.h"
#include "RunAt.h"
#include "StandIn.h"
#include "TableLines.h"

namespace {

// Replies with their members out of name order, payloads that differ when
// cleaned, and UTF-8 text.
const std::string kStatusReply = R"({"payload":")" + Base64("<pre>Account <b>\xc3\xa9tabli</b></pre>") +
                                 R"(","result":{"success":true,"message":"ok"}})";
// There is no seller or customer member, which is why the rating text below prints null for their
// counts.
const std::string kProfileReply = R"({"pgpkey":"k","btckey":"b","bitmessages":["BM-1"],"created":"2020"})";
// Escapes such as \xc3 are not read inside a raw literal, so the comment text stands in an
// ordinary one between two raw pieces.
const std::string kRecordP = R"({"statustext":"positive","deal":"d1","date":"t1","comments":")"
                             "\xc3\xa0 bient\xc3\xb4t"
                             R"("})";
const std::string kRecordN = R"({"statustext":"negative","deal":"d2","date":"t2","comments":"no"})";
const std::string kRecordU = R"({"statustext":"neutral","deal":"d3","date":"t3","comments":"meh"})";
// One record of each status, so that the filters p and n each keep a different part of the list.
const std::string kListReply = "[" + kRecordP + "," + kRecordN + "," + kRecordU + "]";
// Decoding alone would leave both tags; the expected "done" shows that cleaning drops the
// paragraph in front and keeps the text inside <pre>.
const std::string kUpdateReply =
    R"({"result":{"success":true,"message":"updated"},"payload":")" + Base64("<p>x</p><pre>done</pre>") + R"("})";
const std::string kCreateReply =
    R"({"result":{"success":true,"message":"made"},"payload":")" + Base64("<b>new</b>") + R"("})";
// Used in two ways: as the reply that deal status prints, and as the record that complete, cancel
// and negative look up before they act. The seller stands before the date, so sorting the members
// would show.
const std::string kLookupReply = R"({"payload":")" + Base64("Status: <b>Paid</b>") +
                                 R"(","deal":{"seller":{"address":"1S"},"date":"2020-01-01 00:00:00 UTC"}})";
const std::string kActionReply =
    R"({"result":{"success":true,"message":"done"},"payload":")" + Base64("<pre>x</pre>") + R"("})";

// Each path has its reply, so a case need not know which requests its command makes. The three
// actions share one reply and therefore one expected line.
void ScriptAll(StandIn& daemon) {
    daemon.script(kStatusPath, StandIn::Reply{kStatusReply});
    daemon.script(kProfilePath, StandIn::Reply{kProfileReply});
    daemon.script(kListPath, StandIn::Reply{kListReply});
    daemon.script(kUpdatePath, StandIn::Reply{kUpdateReply});
    daemon.script(kCreate, StandIn::Reply{kCreateReply});
    daemon.script(kLookup, StandIn::Reply{kLookupReply});
    for (const char* path : {kComplete, kCancel, kFeedback}) daemon.script(path, StandIn::Reply{kActionReply});
}

// The neutral record is counted with the negative one, which gives 2. The counts are those of the
// whole list, even when a filter prints only part of it.
const std::string kSummary = "------------Summary--------------\ntotal: 3\npositive: 1\nneegative: 2\n\n";
const std::string kListText =
    "- deal: \"d1\"\n  date: \"t1\"\n  statustext: \"positive\"\n  comments: \"\xc3\xa0 bient\xc3\xb4t\"\n";
const std::string kNegativeText =
    "- deal: \"d2\"\n  date: \"t2\"\n  statustext: \"negative\"\n  comments: \"no\"\n"
    "- deal: \"d3\"\n  date: \"t3\"\n  statustext: \"neutral\"\n  comments: \"meh\"\n";
// The action's payload does not appear in the text form; only --json shows it, in kActionLine.
const std::string kActionText = "success: true\nmessage: \"done\"\n\n";
// The payload is decoded from base64 but keeps its <pre> tags, unlike the cleaned payloads of
// account status and account update.
const std::string kActionLine = R"({"result":{"success":true,"message":"done"},"payload":"<pre>x</pre>"})";

struct ReplyCase {
    const char* name;
    Args args;  // without --json, which each run puts first and then leaves out
    std::string line;
    // When this is empty, the run without --json is not made.
    std::string text;
    int code;
};

// In the filtered cases the JSON line holds just the records kept and no summary, while the text
// ends with the summary of all three. The payload cases differ in how far they go: the account
// commands decode and clean, the deal commands only decode.
const ReplyCase kReplies[] = {
    {"status cleans, keeps order and UTF-8",
     {"account", "status", "1A"},
     R"({"payload":"Account )"
     "\xc3\xa9"
     R"(tabli","result":{"success":true,"message":"ok"}})",
     "Account \xc3\xa9tabli\n",
     0},
    {"info is the profile as sent",
     {"account", "status", "-i", "1A"},
     kProfileReply,
     "bitcoin: 1A\nbtckey: b\nbitmessage: BM-1\npgpkey: k\n\n",
     0},
    {"rating is the profile as sent",
     {"account", "status", "-r", "1A"},
     kProfileReply,
     "created: \"2020\"\nseller: \n    count: null\n    positive: null\ncustomer: \n    count: null\n    positive: "
     "null\n\n",
     0},
    {"all feedbacks: the list", {"account", "status", "-f", "1A"}, kListReply, kListText + kNegativeText + kSummary, 0},
    {"positive feedbacks only", {"account", "status", "-f", "p", "1A"}, "[" + kRecordP + "]", kListText + kSummary, 0},
    {"negative and neutral",
     {"account", "status", "--feedbacks", "n", "1A"},
     "[" + kRecordN + "," + kRecordU + "]",
     kNegativeText + kSummary,
     0},
    {"update cleans",
     {"account", "update", "-d", "D", "-s", "S", "-p", "P", "1A"},
     R"({"result":{"success":true,"message":"updated"},"payload":"done"})",
     "success: true\nmessage: \"updated\"\n\n",
     0},
    {"create decodes only",
     {"deal", "create", "-t", "prepayment"},
     R"({"result":{"success":true,"message":"made"},"payload":"<b>new</b>"})",
     "success: true\nmessage: \"made\"\n<b>new</b>\n\n",
     0},
    {"status decodes only, keeps the record",
     {"deal", "status", "-i", "X"},
     R"({"payload":"Status: <b>Paid</b>","deal":{"seller":{"address":"1S"},"date":"2020-01-01 00:00:00 UTC"}})",
     "Status: <b>Paid</b>\n\n",
     0},
    {"complete: the action's reply", {"deal", "complete", "-r", "5", "X"}, kActionLine, kActionText, 0},
    {"cancel", {"deal", "cancel", "-m", "why", "-s", "S", "X"}, kActionLine, kActionText, 0},
    {"negative", {"deal", "negative", "-m", "bad", "-s", "S", "X"}, kActionLine, kActionText, 0},
    {"debug adds nothing", {"--debug", "deal", "complete", "X"}, kActionLine, "", 0},
};

TEST(Json, EveryCommandPrintsItsReplyAsOneLine) {
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.name);
        StandIn daemon;
        ScriptAll(daemon);
        Args withJson = c.args;
        withJson.insert(withJson.begin(), "--json");
        const CliRun json = RunAt(daemon.address(), withJson);
        EXPECT_EQ(json.out, c.line + "\n");
        EXPECT_EQ(json.code, c.code);
        // Only the --debug case has no text to compare, so it ends after its JSON run.
        if (c.text.empty()) continue;
        const CliRun text = RunAt(daemon.address(), c.args);
        EXPECT_EQ(text.out, c.text);
        EXPECT_EQ(text.code, c.code);
    }
}

// Every command of the table, its every request answered with an envelope:
// one line of JSON, and the exit code of the same run without --json.
TEST(Json, EveryCommandOfTheTablePrintsOneLine) {
    const std::string envelope = Envelope(true, "done", "<pre>x</pre>");
    for (const TableLine& line : TableLines()) {
        SCOPED_TRACE(line.name);
        const RawStandIn textDaemon({HttpResponse(envelope), HttpResponse(envelope)});
        const CliRun text = RunAt(textDaemon.address(), line.args);
        const RawStandIn jsonDaemon({HttpResponse(envelope), HttpResponse(envelope)});
        Args withJson = line.args;
        withJson.insert(withJson.begin(), "--json");
        const CliRun json = RunAt(jsonDaemon.address(), withJson);
        // This has to stop the test: on an empty output find gives npos and size() - 1 wraps round
        // to the same value, so the next check would pass.
        ASSERT_FALSE(json.out.empty());
        // The first newline is also the last character, which makes the output exactly one line.
        EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << json.out;
        EXPECT_TRUE(nlohmann::json::accept(json.out)) << json.out;
        EXPECT_EQ(json.code, text.code);
        // The option changes only what is printed: the same number of requests goes out with it
        // and without it.
        EXPECT_EQ(jsonDaemon.requestLines().size(), textDaemon.requestLines().size());
    }
}

TEST(Json, ExitCodesFollowTheReplyAsWithoutIt) {
    StandIn daemon;
    daemon.script(kStatusPath, StandIn::Reply{Envelope(false, "no", "<pre>unknown</pre>")});
    // The envelope reports success, yet the run below ends with 1, because with -i the code
    // follows the status in the payload. "Status: Waiting" gives 1 here, where the "Paid" reply in
    // kReplies gives 0.
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Status: Waiting")});
    const CliRun account = RunAt(daemon.address(), {"--json", "account", "status", "1A"});
    EXPECT_EQ(account.out, R"({"payload":"unknown","result":{"message":"no","success":false}})"
                           "\n");
    EXPECT_EQ(account.code, 1);
    // --json stands behind the command's own option here, and in front of the command in the run
    // above; both places work.
    const CliRun unpaid = RunAt(daemon.address(), {"deal", "status", "-i", "--json", "X"});
    EXPECT_EQ(unpaid.out, R"({"payload":"Status: Waiting","result":{"message":"","success":true}})"
                          "\n");
    EXPECT_EQ(unpaid.code, 1);
}

// Numbers are written as the daemon wrote them: none is rounded or
// reformatted on the way.
const char* const kNumbers[] = {
    "12345678901234567890123",
    "1E5",
    "-0",
    "1.0",
    "0.1",
    "-12.50e+03",
    "1e-400",
    "18446744073709551616",
    "123456789.123456789",
    "[1.10,2E-0,-0.0]",
    R"({"sum":50000,"rate":0.00012500})",
};

TEST(Json, NumbersStayAsTheDaemonWroteThem) {
    std::vector<StandIn::Reply> replies;
    for (const char* number : kNumbers)
        replies.push_back({std::string(R"({ "payload" : "", "n" : )") + number + " }\n"});
    StandIn daemon;
    daemon.script(kLookup, replies);
    for (const char* number : kNumbers) {
        SCOPED_TRACE(number);
        const CliRun run = RunAt(daemon.address(), {"--json", "deal", "status", "X"});
        // Reading the number into a double and writing it again would fail here: 1e-400 would
        // become 0, and the 23 digits of the first number would be rounded.
        EXPECT_EQ(run.out, std::string(R"({"payload":"","n":)") + number + "}\n");
        EXPECT_EQ(run.code, 0);
    }
}

struct ErrorCase {
    const char* name;
    Args args;  // run with --json and the stand-in's address
    // The text as it stands inside the JSON string, so quotes in it are already escaped; the test
    // adds only the error member around it.
    std::string line;
    EnvChanges env = {};
};

// Three backslashes and a quote in the source give \" in the output, which is how JSON writes the
// quotes around the deal's name.
const std::string kNoDeal =
    "no deal found for \\\"X\\\" (a deal is named by its code or payment address as the last argument)";

// Some cases also fix which error comes first. The text that is not UTF-8 is refused with its own
// message although the scripted lookup has no deal to offer, and the case with --debug shows that
// no debug text joins the line.
const ErrorCase kErrors[] = {
    {"refused option",
     {"deal", "complete", "--refund=50", "X"},
     "invalid option: --refund=50 (write the value as the next word: --refund 50)"},
    {"refused --json=",
     {"deal", "status", "--json=1", "X"},
     "invalid option: --json=1 (write the value as the next word: --json 1)"},
    {"invalid UTF-8 becomes U+FFFD",
     {"deal", "complete", "-r=\xff", "X"},
     "invalid option: -r=\xef\xbf\xbd (write the value as the next word: -r \xef\xbf\xbd)"},
    {"time",
     {"deal", "create", "-p", "15"},
     R"(invalid time value: 15 (use YYYY-MM-DD, \"YYYY-MM-DD HH:MM:SS\" or an offset such as 30M, 12H, 7D))"},
    {"refund", {"deal", "complete", "-r", "-5", "X"}, "invalid refund value: -5"},
    {"timeout", {"--timeout", "1.5", "deal", "status", "X"}, "invalid timeout value: 1.5"},
    {"update option", {"account", "update", "-d", "D", "1A"}, "option -s | --signature required"},
    {"update empty value", {"account", "update", "-d", "D", "-s", "S", "-u", "", "1A"}, "url cold't be empty"},
    {"no deal", {"deal", "cancel", "--debug", "X"}, kNoDeal},
    {"unsendable text",
     {"deal", "cancel", "-m", "\xff", "X"},
     "invalid text to send: invalid UTF-8 byte at index 0: 0xFF"},
    {"curl not found", {"deal", "status", "X"}, "curl: not found", {{"PATH", "/nonexistent"}}},
};

TEST(Json, EveryErrorIsOneErrorMember) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.name);
        StandIn daemon;
        // A reply without a deal member, which is what makes the "no deal" case fail; the other
        // cases expect an error that does not depend on it.
        daemon.script(kLookup, StandIn::Reply{R"({"result":{"success":false}})"});
        Args args = c.args;
        args.insert(args.begin(), "--json");
        const CliRun run = RunAt(daemon.address(), args, c.env);
        EXPECT_EQ(run.out, "{\"error\":\"" + c.line + "\"}\n");
        EXPECT_EQ(run.code, 1);
    }
}

TEST(Json, AnInvalidReplyIsAnErrorLine) {
    StandIn bad;
    bad.script(kLookup, StandIn::Reply{"<html>502</html>"});
    const CliRun invalid = RunAt(bad.address(), {"--json", "deal", "status", "X"});
    // The reason is there as for every other failure.
    EXPECT_EQ(invalid.out, R"({"error":"Invalid response from the server: not JSON","reason":"the reply from )" +
                               bad.address() + R"( is not JSON; it begins: <html>502</html>"})"
                               "\n");
    EXPECT_EQ(invalid.code, 1);
}

TEST(Json, NoReplyIsAnErrorLine) {
    const std::string& closed = ClosedAddress();
    const CliRun run = RunAt(closed, {"deal", "status", "--json", "X"});
    // The same reason is expected in two places: as a member of the JSON line, and on stderr
    // behind the program's name. Standard output therefore stays a single line that can be parsed.
    const std::string why = "no reply from " + closed + ": could not connect";
    EXPECT_EQ(run.out, R"({"error":"No response from the server.","reason":")" + why + "\"}\n");
    EXPECT_EQ(run.err, "velk-cli: " + why + "\n");
    EXPECT_EQ(run.code, 1);
}

// As the last token it is the option, and the deal is missing.
TEST(Json, AsTheLastTokenItIsTheOption) {
    StandIn daemon;
    ScriptAll(daemon);
    const CliRun run = RunAt(daemon.address(), {"deal", "status", "--json"});
    // The literal needs the delimiter x because the message itself holds a parenthesis followed by
    // a quote, which would end a plain raw literal.
    EXPECT_EQ(run.out, R"x({"error":"missing deal code (it comes last: velk-cli deal status [options] CODE)"})x"
                       "\n");
    EXPECT_TRUE(daemon.requests().empty());
}

TEST(Json, AsMessageTextItIsText) {
    StandIn daemon;
    ScriptAll(daemon);
    const CliRun run = RunAt(daemon.address(), {"deal", "cancel", "-m", "--json", "-s", "S", "X"});
    // The word after -m is taken as the message, so the run prints the ordinary text and not a
    // JSON line.
    EXPECT_EQ(run.out, kActionText);
    const auto requests = daemon.requests();
    // The first request is the lookup and the second the cancel. The size must be certain before
    // requests[1] is read, hence the ASSERT.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].body.find(R"("comments":"--json")"), std::string::npos) << requests[1].body;
}

TEST(Json, HelpAndVersionStayText) {
    // No daemon is needed for either run: both print their text although the address is one where
    // no reply is expected.
    const CliRun version = RunAt("127.0.0.1:1", {"--json", "--version"});
    // rfind with position 0 can match only at the start, so this tests the beginning of the output
    // and leaves the version number open.
    EXPECT_EQ(version.out.rfind("Version: ", 0), 0u);
    const CliRun help = RunAt("127.0.0.1:1", {"--json", "deal", "status", "--help"});
    EXPECT_EQ(help.out.rfind("\nUsage: velk-cli deal status", 0), 0u) << help.out;
}

}  // namespace
