// account status and its actions --info, --rating, --feedbacks: the reply
// halves as tables, then the real binary against the stand-in daemon.
#include "AccountStatus.h"

#include <gtest/gtest.h>

#include "Contexts.h"

#include "AccountTestSupport.h"

namespace {

// The profile replies share this fixture. It holds two bitmessages, yet the expected text names
// one, and its PGP key spans several lines, which must come out as they are.
const std::string kProfile = ReadFixture("account/profile-two-bitmessages-multiline-pgp.json");
// What --info prints for the fixture and address 1Abc, without the last line end. The run adds one
// more "\n", while the debug block's payload section shows this text as it stands.
const std::string kInfoText =
    "bitcoin: 1Abc\nbtckey: 02f1ab\nbitmessage: BM-first\n"
    "pgpkey: -----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQINBF\n-----END PGP PUBLIC KEY BLOCK-----\n";
// Here the date stands in quotes and the counts do not, since --rating prints JSON values; --info
// prints its strings bare.
const std::string kRatingText =
    "created: \"2020-01-01 10:00:00 UTC\"\nseller: \n    count: 12\n    positive: 11\n"
    "customer: \n    count: 3\n    positive: 3\n";

// Five records, d1 to d4 and 5, chosen so that each status text meets the filters differently. The
// constants below are their expected output one by one, so that a test can join just those a
// filter lets through.
const std::string kFeedbacks = ReadFixture("account/feedbacks-each-kind.json");
const std::string kD1 =
    "- deal: \"d1\"\n  date: \"2024-03-02 10:00:00 UTC\"\n  statustext: \"positive\"\n  comments: \"быстро\"\n";
// The comment's own quotes come out with a backslash before them, as in JSON, so the printed value
// stays readable as one string.
const std::string kD2 =
    "- deal: \"d2\"\n  date: \"2024-03-01 09:00:00 UTC\"\n  statustext: \"negative\"\n"
    "  comments: \"never shipped \\\"the box\\\"\"\n";
// A neutral record is shown by the negative filter and counted with the negative ones: d2 and d3
// make the 2 in the summary.
const std::string kD3 =
    "- deal: \"d3\"\n  date: \"2024-02-28 08:00:00 UTC\"\n  statustext: \"neutral\"\n  comments: null\n";
// The capital P matters: this text equals neither "positive" nor "negative", so the record is in
// the total but in neither count, and appears when no filter is set.
const std::string kD4 =
    "- deal: \"d4\"\n  date: \"2024-02-27 07:00:00 UTC\"\n  statustext: \"Positive\"\n  comments: \"ok\"\n";
// Deal and date may be numbers and then print without quotes. With a null status text the record
// adds to the total alone: 5 records, 1 positive, 2 negative, and d4 and this one in neither.
const std::string kD5 = "- deal: 5\n  date: 1709000000\n  statustext: null\n  comments: null\n";
// Every record counts in the total, whatever the filter shows.
const std::string kSummary = "------------Summary--------------\ntotal: 5\npositive: 1\nneegative: 2\n";
// An empty list still prints the whole summary with zeros, and is a success, unlike an empty
// reply.
const std::string kNoFeedbacks = "------------Summary--------------\ntotal: 0\npositive: 0\nneegative: 0\n";

// One row for a reply half: the text curl brought back, then the full output, last line end
// included, and the exit code.
struct ReplyCase {
    std::string reply;
    std::string text;
    int code;
};

// Both checks name the reply on failure, since the rows run in a loop and the line number alone
// would not tell which one broke.
void ExpectOutcome(const Outcome& out, const ReplyCase& c) {
    EXPECT_EQ(out.text, c.text) << c.reply;
    EXPECT_EQ(out.code, c.code) << c.reply;
}

// The exit code is 0 for a true flag alone: a false, null or absent one gives 1, though the
// payload is still printed. The payload travels as Base64 and loses its tags; a null or absent one
// leaves just the line end. An empty reply is a case of its own, with its own message.
TEST(AccountStatusReply, PrintsTheCleanedPayloadAndExitsOnTheFlag) {
    const ReplyCase cases[] = {
        {Envelope(true, "ok", "<pre>Account <b>active</b>\nsince 2020</pre>"), "Account active\nsince 2020\n", 0},
        {Envelope(false, "no", "<pre>unknown account</pre>"), "unknown account\n", 1},
        {R"({"payload":")" + Base64("<pre>no flag</pre>") + R"("})", "no flag\n", 1},
        {R"({"result":{"success":null},"payload":null})", "\n", 1},
        {R"({"result":{"success":true}})", "\n", 0},
        {"", kNoReply, 1},
    };
    for (const auto& c : cases)
        ExpectOutcome(
            OnTheRoad(c.reply,
                      [](const std::string& r) { return Delivery(kPlain, "curl -s x", r, AccountStatusReply); }),
            c);
}

// An absent or null member passes in the test above, but one of the wrong kind is refused: the
// string "yes" is no flag and 5 is no payload. The blank reply " \n" belongs here too; just the
// empty one counts as no reply.
TEST(AccountStatusReply, RefusesRepliesOfAnotherShape) {
    for (const char* reply : {"not json", " \n", R"({"result":{"success":"yes"},"payload":""})",
                              R"({"result":{"success":true},"payload":5})", R"({"result":[true]})", "[1]", "\"text\""})
        ExpectInvalidReply([](const std::string& r) { return Delivery(kPlain, "", r, AccountStatusReply); }, reply);
}

// The bitcoin line repeats the argument, not anything in the reply. Absent and null members print
// as empty text. The first bitmessage is taken by position: in [null,"BM-2"] it is null, so the
// line stays empty and BM-2 is not used instead.
TEST(AccountInfoReply, PrintsTheArgumentAndTheFirstBitmessage) {
    const std::string empty = "bitcoin: 1Abc\nbtckey: \nbitmessage: \npgpkey: \n\n";
    const ReplyCase cases[] = {
        {kProfile, kInfoText + "\n", 0},
        {"{}", empty, 0},
        {R"({"btckey":null,"bitmessages":[],"pgpkey":"k"})", "bitcoin: 1Abc\nbtckey: \nbitmessage: \npgpkey: k\n\n", 0},
        {R"({"bitmessages":[null,"BM-2"]})", empty, 0},
        {"", kNoReply, 1},
    };
    for (const auto& c : cases)
        ExpectOutcome(OnTheRoad(c.reply,
                                [](const std::string& r) {
                                    // The reply half also needs the address, which the exchange
                                    // does not supply here, so a lambda adds it to fit the
                                    // one-argument form.
                                    return Delivery(kPlain, "", r,
                                                    [&](const Exchange& e) { return AccountInfoReply(e, "1Abc"); });
                                }),
                      c);
}

// Null would be accepted for these members, but a number, a lone string for the list, or an object
// is refused rather than turned into text.
TEST(AccountInfoReply, RefusesMembersOfAnotherKind) {
    for (const char* reply : {R"({"btckey":5})", R"({"bitmessages":"BM-x"})", R"({"bitmessages":[5]})",
                              R"({"pgpkey":{}})", "[]", "not json"})
        ExpectInvalidReply(
            [](const std::string& r) {
                return Delivery(kPlain, "", r, [&](const Exchange& e) { return AccountInfoReply(e, "1Abc"); });
            },
            reply);
}

// Absent values print as the word null, where --info leaves the line empty. A whole reply of null
// reads like an object without members, so each line shows null and the exit code is still 0.
TEST(AccountRaitingReply, PrintsJsonValuesAndNullForAbsentOnes) {
    const std::string nulls =
        "created: null\nseller: \n    count: null\n    positive: null\n"
        "customer: \n    count: null\n    positive: null\n\n";
    const ReplyCase cases[] = {
        {kProfile, kRatingText + "\n", 0},
        {R"({"created":1577872800,"seller":{"count":1}})",
         "created: 1577872800\nseller: \n    count: 1\n    positive: null\n"
         "customer: \n    count: null\n    positive: null\n\n",
         0},
        {"null", nulls, 0},
        {"", kNoReply, 1},
    };
    for (const auto& c : cases)
        ExpectOutcome(
            OnTheRoad(c.reply, [](const std::string& r) { return Delivery(kPlain, "", r, AccountRaitingReply); }), c);
}

// A role may be absent, as customer is in a row above, but when present as text or a list it has
// no count to read and the whole reply is refused.
TEST(AccountRaitingReply, RefusesRolesThatAreNoObjects) {
    for (const char* reply : {R"({"seller":"many"})", R"({"customer":[1]})", "[1]", "5"})
        ExpectInvalidReply([](const std::string& r) { return Delivery(kPlain, "", r, AccountRaitingReply); }, reply);
}

// The same five records go through each filter. The summary is the same in all three outputs
// because it is counted before filtering, so "total: 5" may stand under a single record.
TEST(AccountFeedbacksReply, FiltersTheRecordsButCountsThemAll) {
    const std::string all = kD1 + kD2 + kD3 + kD4 + kD5 + kSummary + "\n";
    // The records' lines are made as they are written: what the run prints.
    auto printed = [&](int fb) {
        return PrintedText(
            Delivery(kPlain, "", kFeedbacks, [&](const Exchange& e) { return AccountFeedbacksReply(e, fb); }));
    };
    EXPECT_EQ(printed(kAllFeedbacks), all);
    EXPECT_EQ(printed(kPositiveFeedbacks), kD1 + kSummary + "\n");
    // The negative filter takes neutral records too, but neither "Positive" nor a null status
    // text.
    EXPECT_EQ(printed(kNegativeFeedbacks), kD2 + kD3 + kSummary + "\n");
    // A null reply counts as an empty list and exits 0; an empty one means nothing came back and
    // exits 1.
    for (const ReplyCase& c : {ReplyCase{"[]", kNoFeedbacks + "\n", 0}, ReplyCase{"null", kNoFeedbacks + "\n", 0},
                               ReplyCase{"", kNoReply, 1}})
        ExpectOutcome(OnTheRoad(c.reply,
                                [](const std::string& r) {
                                    return Delivery(kPlain, "", r, [&](const Exchange& e) {
                                        return AccountFeedbacksReply(e, kAllFeedbacks);
                                    });
                                }),
                      c);
}

// The status text must be a string or null, as the filters compare it, so 5 is refused there,
// though the same number is fine as a deal in the fixture.
TEST(AccountFeedbacksReply, RefusesAnythingButAListOfRecords) {
    for (const char* reply : {R"({"deal":"d1"})", R"([{"statustext":5}])", "[5]", "\"x\"", "not json"})
        ExpectInvalidReply(
            [](const std::string& r) {
                return Delivery(kPlain, "", r,
                                [&](const Exchange& e) { return AccountFeedbacksReply(e, kAllFeedbacks); });
            },
            reply);
}

// One run of the real binary. The arguments leave out the daemon's address, which is known only
// once the daemon has started.
struct RunCase {
    Args args;
    std::string path;
    std::string reply;
    std::string seen;  // the one request, as the daemon received it
    std::string out;
    int code;
};

// The status query percent-encodes the address; the bodies keep UTF-8.
TEST(AccountStatusRun, SendsOneRequestAndPrintsTheReply) {
    // Used by the --rating row. The --info row spells its body out, as its address has Cyrillic
    // letters, which must arrive as they are and not as escapes.
    const std::string profileBody = R"(POST /api/v1/user/profile [application/json] {"code":"1Abc"})";
    // The first row shows the encoding byte by byte: a space becomes %20, "é" its two bytes
    // %C3%A9, and the stray byte 0xff %FF, so a query can carry what a JSON body cannot. The
    // --info row swaps the first line of the shared text for its own address.
    const RunCase cases[] = {
        {{"account", "status", "1A b&c#d/é\xff+"},
         kStatusPath,
         Envelope(true, "", "<pre>active</pre>"),
         "GET /api/v1/account/status?address=1A%20b%26c%23d%2F%C3%A9%FF%2B [] ",
         "active\n",
         0},
        {{"account", "status", "-s", "1Abc"},
         kStatusPath,
         Envelope(false, "", "<pre>banned</pre>"),
         "GET /api/v1/account/status?address=1Abc [] ",
         "banned\n",
         1},
        {{"account", "status", "-i", "1Абв"},
         kProfilePath,
         kProfile,
         R"(POST /api/v1/user/profile [application/json] {"code":"1Абв"})",
         "bitcoin: 1Абв" + kInfoText.substr(kInfoText.find('\n')) + "\n",
         0},
        {{"account", "status", "-r", "1Abc"}, kProfilePath, kProfile, profileBody, kRatingText + "\n", 0},
        {{"account", "status", "-f", "n", "1Абв"},
         kListPath,
         kFeedbacks,
         R"(POST /api/v1/deal/feedback/list [application/json] {"search":[{"field":"sellercode","compare":"EQL",)"
         R"("value":"1Абв"}],"orderby":[" date DESC"],"reclimit":100,"recoffset":0})",
         kD2 + kD3 + kSummary + "\n",
         0},
    };
    for (const auto& c : cases) {
        // A new daemon for each row, so that its list of requests holds this run's and no others.
        StandIn daemon;
        daemon.script(c.path, Body(c.reply));
        const CliRun run = RunAt(daemon.address(), c.args);
        // Comparing the whole list also fails the run if it sends a second request.
        EXPECT_EQ(SeenAll(daemon), std::vector<std::string>{c.seen});
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.code, c.code);
    }
}

// One run with --debug. Output and payload are separate fields because they differ for the plain
// status: tags are stripped from the output but kept in the block.
struct DebugCase {
    Args args;
    std::string url;  // after "curl -s <daemon>"
    std::string reply;
    std::string text;     // the command's own output, before its last line end
    std::string payload;  // the block's payload section
    bool success;
    int code;
};

// Actions other than the plain status have no envelope, so their block reports success and repeats
// the printed text as the payload. The false flag of the status row shows up both in the block and
// as exit code 1.
TEST(AccountStatusRun, DebugBlockFollowsTheOutput) {
    const std::string status = Envelope(false, "", "<pre>new <b>account</b></pre>");
    // The --info and --rating rows send the same request and differ in what they print from the
    // reply. The curl line shows header and body without shell quotes.
    const std::string profileUrl = R"(/api/v1/user/profile -H Content-Type: application/json -d {"code":"1Abc"})";
    const DebugCase cases[] = {
        {{"account", "status", "--debug", "1Abc"},
         "/api/v1/account/status?address=1Abc",
         status,
         "new account",
         "<pre>new <b>account</b></pre>",
         false,
         1},
        {{"account", "status", "-i", "--debug", "1Abc"}, profileUrl, kProfile, kInfoText, kInfoText, true, 0},
        {{"--debug", "account", "status", "-r", "1Abc"}, profileUrl, kProfile, kRatingText, kRatingText, true, 0},
        {{"account", "status", "--debug", "--feedbacks", "p", "1Abc"},
         R"(/api/v1/deal/feedback/list -H Content-Type: application/json -d {"search":[{"field":"sellercode",)"
         R"("compare":"EQL","value":"1Abc"}],"orderby":[" date DESC"],"reclimit":100,"recoffset":0})",
         kFeedbacks,
         kD1 + kSummary,
         kD1 + kSummary,
         true,
         0},
    };
    StandIn daemon;
    daemon.script(kStatusPath, Body(status));
    daemon.script(kProfilePath, Body(kProfile));
    daemon.script(kListPath, Body(kFeedbacks));
    // The address is part of both the arguments and the curl line in the block, so the expected
    // text has to be put together at run time.
    const std::string a = daemon.address();
    for (const auto& c : cases) {
        const CliRun run = RunAt(a, c.args);
        EXPECT_EQ(run.out, c.text + "\n" +
                               DebugText(AtDaemon(a, c.args), c.success, "curl -s " + a + c.url, c.reply, c.payload));
        EXPECT_EQ(run.code, c.code);
    }
}

// An address where nothing answers and a daemon that sends an empty body must look the same. The
// runs ask for --debug, and matching the whole output against the one line shows that no block
// follows it.
TEST(AccountStatusRun, NoReplyIsOneLineAndExitOne) {
    StandIn silent;
    for (const char* path : {kStatusPath, kProfilePath, kListPath}) silent.script(path, Body(""));
    for (const std::string& address : {ClosedAddress(), silent.address()})
        for (const char* action : {"-s", "-i", "-r", "-f"}) {
            const CliRun run = RunAt(address, {"account", "status", "--debug", action, "1Abc"});
            EXPECT_EQ(run.out, kNoReply) << action;
            EXPECT_EQ(run.code, 1);
        }
}

// Each row holds the action's option, the path it asks and the reply. The replies fail at
// different depths: no JSON, 1 in place of a true or false flag, a list for a key, text for a
// role, an object for the list.
TEST(AccountStatusRun, UnreadableRepliesEndInOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"-s", kStatusPath, "<html>busy</html>"},       {"-s", kStatusPath, R"({"result":{"success":1},"payload":""})"},
        {"-i", kProfilePath, R"({"btckey":["02ab"]})"}, {"-r", kProfilePath, R"({"seller":"many"})"},
        {"-f", kListPath, R"({"error":"busy"})"},
    };
    for (const auto& c : cases) {
        StandIn daemon;
        daemon.script(c[1], Body(c[2]));
        ExpectInvalidRun(RunAt(daemon.address(), {"account", "status", c[0], "1Abc"}));
    }
}

// These three actions put the address into a JSON body, which must be UTF-8, and the byte 0xff
// occurs in no UTF-8 text. The plain status is left out because it percent-encodes the byte and
// sends it.
TEST(AccountStatusRun, AnAddressThatIsNotUtf8NeverLeavesInABody) {
    for (const char* action : {"-i", "-r", "-f"}) {
        StandIn daemon;
        ExpectUnsendable(RunAt(daemon.address(), {"account", "status", action, "1A\xff"}), daemon);
    }
}

}  // namespace
