// Every token of a command line has one role: an option, an option's value,
// a word of the command, or a free token, the last of which names the
// account or the deal. A word that none takes, a deal code put before an
// option and a forgotten value send nothing; values are sent as typed,
// whatever they look like.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "DaemonPaths.h"
#include "DealValues.h"
#include "Options.h"
#include "RunCli.h"
#include "StandIn.h"
#include "WillingDaemon.h"
#include "urlEncode.h"

namespace {

// The runs find the daemon through VELK_ADDRESS, so that the lines shown in
// refusals are the rows' own.
struct Willing : WillingDaemon {
    CliRun run(const Args& args) { return RunCli(args, {{"VELK_ADDRESS", daemon.address()}}); }
    // Each request as "PATH BODY", the daemon's address in a query as ADDR.
    std::vector<std::string> sent() const {
        std::vector<std::string> lines;
        for (const StandIn::Request& request : daemon.requests()) {
            std::string query = request.query;
            const std::string address = url_encode(daemon.address());
            const std::size_t at = query.find(address);
            if (at != std::string::npos) query.replace(at, address.size(), "ADDR");
            lines.push_back(request.path + (query.empty() ? "" : "?" + query) + " " + request.body);
        }
        return lines;
    }
};

struct RefusedLine {
    Args args;
    std::string line;  // with --json put first, the line shown in the refusal has it too
};

const std::string kSeeComplete = " (see velk-cli deal complete --help)";

const RefusedLine kRefused[] = {
    // Stray words: the dash or the option forgotten, a word too many.
    {{"deal", "complete", "50", "X"}, "unexpected argument: 50" + kSeeComplete},
    {{"deal", "complete", "r", "50", "X"}, "unexpected argument: r" + kSeeComplete},
    {{"deal", "complete", "refund", "50", "X"}, "unexpected argument: refund" + kSeeComplete},
    {{"deal", "status", "i", "X"}, "unexpected argument: i (see velk-cli deal status --help)"},
    {{"account", "status", "-i", "1Abc", "1Def"}, "unexpected argument: 1Abc (see velk-cli account status --help)"},
    {{"deal", "create", "X", "-a", "shop"}, "unexpected argument: X (see velk-cli deal create --help)"},
    // Right after a value: the quotes forgotten.
    {{"deal", "create", "-a", "my", "shop", "-s", "1S", "-c", "1C", "-t", "T", "-g", "1"},
     "unexpected argument: shop (quote a value of several words: -a \"my shop \u2026\")"},
    {{"deal", "create", "-a", "shop", "-p", "2027-01-31", "18:00:00"},
     "unexpected argument: 18:00:00 (quote a value of several words: -p \"2027-01-31 18:00:00 \u2026\")"},
    {{"deal", "cancel", "-m", "out", "of", "stock", "-s", "S", "X"},
     "unexpected argument: of (quote a value of several words: -m \"out of \u2026\")"},
    {{"deal", "cancel", "-m", "--signature", "S", "X"},
     "unexpected argument: S (quote a value of several words: -m \"--signature S \u2026\")"},
    {{"deal", "create", "-a", "--seller", "bob"},
     "unexpected argument: bob (quote a value of several words: -a \"--seller bob \u2026\")"},
    // The deal code or the account before an option or its value: the line
    // with it last.
    {{"deal", "status", "X", "--json"}, "the deal code comes last: velk-cli deal status --json X"},
    {{"deal", "status", "X", "--timeout", "5"}, "the deal code comes last: velk-cli deal status --timeout 5 X"},
    {{"deal", "status", "X", "--address", "127.0.0.1:1"},
     "the deal code comes last: velk-cli deal status --address 127.0.0.1:1 X"},
    {{"deal", "status", "X", "-i"}, "the deal code comes last: velk-cli deal status -i X"},
    {{"deal", "status", "X", "--wait"}, "the deal code comes last: velk-cli deal status --wait X"},
    {{"deal", "complete", "X", "-r", "50"}, "the deal code comes last: velk-cli deal complete -r 50 X"},
    {{"deal", "complete", "X", "-r"}, "the deal code comes last: velk-cli deal complete -r X"},
    {{"deal", "cancel", "X", "-m", "out of stock", "-s", "S"},
     "the deal code comes last: velk-cli deal cancel -m 'out of stock' -s S X"},
    {{"deal", "negative", "X y", "-m", "it's $5", "-s", "S"},
     "the deal code comes last: velk-cli deal negative -m 'it'\\''s $5' -s S 'X y'"},
    {{"account", "status", "1Abc", "-f"}, "the bitcoin address comes last: velk-cli account status -f 1Abc"},
    {{"account", "update", "-d", "D", "-s", "S", "-u", "u", "1Abc", "--date"},
     "the bitcoin address comes last: velk-cli account update -d D -s S -u u --date 1Abc"},
    // The value forgotten: the deal code or the account is not a value.
    {{"deal", "complete", "-r", "59CFK42X"}, "option -r | --refund needs a value before the deal code"},
    {{"deal", "cancel", "-m", "why", "-s", "59CFK42X"}, "option -s | --signature needs a value before the deal code"},
    {{"deal", "status", "--wait", "59CFK42X"}, "option --wait needs a value before the deal code"},
    {{"account", "update", "-d", "D", "-s", "S", "-u", "1Abc"},
     "option -u | --url needs a value before the bitcoin address"},
    // Options spelled with another dash or a letter of another script.
    {{"deal", "complete", "\u2212r", "50", "X"}, "unknown option: \u2212r" + kSeeComplete},
    {{"deal", "complete", "\u2010r", "50", "X"}, "unknown option: \u2010r" + kSeeComplete},
    {{"deal", "complete", "\u2011r", "50", "X"}, "unknown option: \u2011r" + kSeeComplete},
    {{"deal", "complete", "\u2015r", "50", "X"}, "unknown option: \u2015r" + kSeeComplete},
    {{"deal", "complete", "\uff0dr", "50", "X"}, "unknown option: \uff0dr" + kSeeComplete},
    {{"deal", "complete", "\ufe63r", "50", "X"}, "unknown option: \ufe63r" + kSeeComplete},
    {{"deal", "complete", "\u2212\u2212refund", "50", "X"},
     "unknown option: \u2212\u2212refund (did you mean --refund?)"},
    {{"deal", "complete", "-\u043a", "50", "X"}, "unknown option: -\u043a" + kSeeComplete},
    {{"deal", "complete", "--\u0440efund", "50", "X"}, "unknown option: --\u0440efund (did you mean --refund?)"},
    {{"deal", "complete", "---refund", "50", "X"}, "unexpected argument: ---refund" + kSeeComplete},
    {{"deal", "status", "-", "X"}, "unexpected argument: - (see velk-cli deal status --help)"},
    {{"deal", "status", "\u2212i", "X"}, "unknown option: \u2212i (see velk-cli deal status --help)"},
    {{"deal", "create", "-a", "shop", "--bogus"}, "unknown option: --bogus (see velk-cli deal create --help)"},
    // The deal or the account missing or empty, and empty values: refused,
    // not sent with the last word in their place.
    {{"deal", "complete"}, "missing deal code (it comes last: velk-cli deal complete [options] CODE)"},
    {{"deal", "status", "-i"}, "missing deal code (it comes last: velk-cli deal status [options] CODE)"},
    {{"account", "status"}, "missing bitcoin address (it comes last: velk-cli account status [options] ADDRESS)"},
    {{"account", "status", "-f"}, "missing bitcoin address (it comes last: velk-cli account status [options] ADDRESS)"},
    {{"account", "update"}, "missing bitcoin address (it comes last: velk-cli account update [options] ADDRESS)"},
    {{"deal", "complete", "-r", "50", ""}, "the deal code is empty"},
    {{"account", "status", "-i", ""}, "the bitcoin address is empty"},
    {{"deal", "create", "-a", "shop", "-g", ""}, "option -g | --sum has an empty value"},
    {{"deal", "cancel", "-m", "", "-s", "", "X"}, "option -s | --signature has an empty value"},
    {{"deal", "status", "--every", "", "X"}, "option --every has an empty value"},
    // A help or version switch where a value was due.
    {{"deal", "complete", "-r", "--help", "X"}, "option -r | --refund needs a value before the deal code"},
    {{"deal", "complete", "-r", "--version", "X"}, "option -r | --refund needs a value before the deal code"},
    {{"deal", "cancel", "-m", "m", "-s", "-h", "X"}, "option -s | --signature needs a value before the deal code"},
    // No quoting hint after the values of the options that may lead.
    {{"deal", "status", "--wait", "5", "extra", "X"}, "unexpected argument: extra (see velk-cli deal status --help)"},
    {{"deal", "status", "--every", "5", "extra", "X"}, "unexpected argument: extra (see velk-cli deal status --help)"},
    // The command named by words after the leading ones: shown with them first.
    {{"deal", "-i", "status", "X"}, "the command words come first: velk-cli deal status -i X"},
    {{"negative", "X", "deal"}, "the command words come first: velk-cli deal negative X"},
    {{"-m", "why", "deal", "cancel", "-s", "S", "X"}, "the command words come first: velk-cli deal cancel -m why -s S X"},
    {{"account", "-i", "status", "1Abc"}, "the command words come first: velk-cli account status -i 1Abc"},
};

// A line of --json: {"error":"..."}.
std::string JsonLine(const std::string& line) {
    std::string escaped;
    for (char c : line) escaped += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return "{\"error\":\"" + escaped + "\"}\n";
}

// The refusal of a run with --json put first: its --json line, where the line
// shows the run's tokens with --json among them (after the command's words
// when they were moved first).
std::string JsonForm(const std::string& line) {
    std::string shown = line;
    for (const std::string program : {"the deal code comes last: velk-cli ", "the bitcoin address comes last: velk-cli "})
        if (shown.rfind(program, 0) == 0) shown.insert(program.size(), "--json ");
    const std::string first = "the command words come first: velk-cli ";
    if (shown.rfind(first, 0) == 0) shown.insert(shown.find(' ', shown.find(' ', first.size()) + 1) + 1, "--json ");
    return JsonLine(shown);
}

TEST(LineReading, RefusedLinesSendNothing) {
    for (const RefusedLine& c : kRefused)
        for (const bool json : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(c.args) + (json ? " --json" : ""));
            Willing stand;
            Args args = c.args;
            if (json) args.insert(args.begin(), "--json");
            const CliRun run = stand.run(args);
            const bool typed = std::find(c.args.begin(), c.args.end(), "--json") != c.args.end();
            EXPECT_EQ(run.out, json ? JsonForm(c.line) : typed ? JsonLine(c.line) : c.line + "\n");
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(stand.daemon.requests().empty());
        }
}

struct AcceptedLine {
    Args args;
    std::vector<std::string> sent;  // "PATH BODY" of each request
    int code = 0;
};

// What the deal actions send back of the lookup reply's record.
const std::string kDealDate = R"("date":"2020-01-01 12:00:00")";
const std::string kFeedbackHead =
    kFeedback +
    std::string(R"(?server=ADDR {"order":"feedback","type":null,"at":null,"date":"2020-01-01 12:00:00 UTC",)"
                R"("salt":null,"seller":{"address":null},"customer":{"address":null,"signature":)");
const std::string kFeedbackMiddle =
    R"(},"payment":{"address":null,"until":null,"sum":null},"feedback":{"leave-before":null,"comments":)";
const std::string kLookupX = kLookup + std::string(R"( {"address":"X"})");

// A time given as "-1d": the day before the run, as it sends it.
constexpr char kDayBefore[] = "DAY-BEFORE";

const AcceptedLine kAccepted[] = {
    // Values that look like options are the values typed.
    {{"account", "update", "-d", "D", "-s", "S", "-u", "-https://old", "1Abc"},
     {kUpdatePath + std::string(R"( {"address":"1Abc","date":"D","url":["-https://old"],"sign":"S"})")}},
    {{"deal", "cancel", "-m", "-- sent by bot --", "-s", "S", "X"},
     {kLookupX,
      kCancel + (" {" + kDealDate + R"(,"feedback":{"comments":"-- sent by bot --"},"seller":{"signature":"S"}})")}},
    {{"deal", "negative", "-m", "M", "-s", "--x", "X"},
     {kLookupX, kFeedbackHead + R"("--x")" + kFeedbackMiddle + R"("M"}})"}},
    {{"deal", "create", "-a", "my shop", "-s", "1S", "-c", "1C", "-t", "T", "-g", "1", "-p", "2027-01-31 18:00:00",
      "-l", "-1d"},
     {kCreate + std::string(R"( {"at":"my shop","type":"T","seller":{"address":"1S"},"customer":{"address":"1C"},)"
                            R"("payment":{"sum":"1","until":"2027-01-31 18:00:00 UTC"},)"
                            R"("feedback":{"leave-before":"DAY-BEFORE"}})")}},
    // "-m --debug" is a text, not the debug switch: no debug block.
    {{"deal", "cancel", "-m", "--debug", "-s", "S", "X"},
     {kLookupX, kCancel + (" {" + kDealDate + R"(,"feedback":{"comments":"--debug"},"seller":{"signature":"S"}})")}},
    {{"deal", "negative", "-m", "--signature", "--signature", "SIG", "X"},
     {kLookupX, kFeedbackHead + R"("SIG")" + kFeedbackMiddle + R"("--signature"}})"}},
    // Options anywhere before the deal; a last token that is an option with
    // no free token before it is the deal.
    {{"--json", "deal", "--timeout", "5", "complete", "-r", "50", "--json", "X"},
     {kLookupX, kComplete + (" {" + kDealDate + R"(,"feedback":{"refund":50,"status":"Negative"}})")}},
    // A value that is a command word is that value: the leading words name the command.
    {{"account", "update", "-d", "D", "-s", "status", "-u", "+https://a", "1Abc"},
     {kUpdatePath + std::string(R"( {"address":"1Abc","date":"D","url":["+https://a"],"sign":"status"})")}},
    {{"deal", "cancel", "-m", "why", "-s", "complete", "X"},
     {kLookupX, kCancel + (" {" + kDealDate + R"(,"feedback":{"comments":"why"},"seller":{"signature":"complete"}})")}},
    {{"deal", "create", "-a", "account", "-t", "status", "-g", "1"},
     {kCreate + std::string(R"( {"at":"account","type":"status","seller":{"address":""},"customer":{"address":""},)"
                            R"("payment":{"sum":"1"}})")}},
};

// The line with kDayBefore in place of the date one day before some second
// from `from` to `to`, when one of them makes it equal to `sent`.
bool SameWithDayBefore(const std::string& sent, const std::string& expected, std::time_t from, std::time_t to) {
    const std::size_t at = expected.find(kDayBefore);
    if (at == std::string::npos) return sent == expected;
    for (std::time_t now = from; now <= to; ++now) {
        std::string line = expected;
        line.replace(at, sizeof kDayBefore - 1, GetDateAt("-1d", now));
        if (line == sent) return true;
    }
    return false;
}

TEST(LineReading, AcceptedLinesSendTheirValuesAsTyped) {
    for (const AcceptedLine& c : kAccepted) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Willing stand;
        const std::time_t before = std::time(nullptr);
        const CliRun run = stand.run(c.args);
        const std::time_t after = std::time(nullptr);
        EXPECT_EQ(run.code, c.code) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.find("command line"), std::string::npos) << run.out;
        const std::vector<std::string> sent = stand.sent();
        ASSERT_EQ(sent.size(), c.sent.size()) << testing::PrintToString(sent);
        for (std::size_t i = 0; i < sent.size(); ++i)
            EXPECT_TRUE(SameWithDayBefore(sent[i], c.sent[i], before, after)) << sent[i] << "\n" << c.sent[i];
    }
}

TEST(LooksLikeOption, AnyDashOrLetter) {
    for (const std::string token : {"-r", "--refund", "-R", "-\u043a", "--\u00e9", "\u2010r", "\u2013", "\u2014refund",
                                    "\u2212", "\u2212r", "\ufe63r", "\uff0dr", "\u2015x"})
        EXPECT_TRUE(LooksLikeOption(token)) << token;
    for (const std::string token : {"", "-", "--", "---refund", "-5", "-0.5", "-\u0661", "-\xd0", "r", "\u2016r",
                                    "\u2009r", "+r", "-_x", "-\xff"})
        EXPECT_FALSE(LooksLikeOption(token)) << token;
}

}  // namespace
