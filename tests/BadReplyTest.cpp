// Whatever the daemon or the network sends back, every command that reads a
// reply ends with its own first line and exit code: never a signal, never a
// word on standard error, and no action request after an unreadable lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "RawStandIn.h"
#include "RunCliBounded.h"
#include "StandIn.h"
#include "TableLines.h"

namespace {

using namespace std::chrono_literals;

const std::string kInvalid = "Invalid response from the server";
const std::string kTooDeep = "Invalid response from the server: nested too deeply";
// The first line of a run that got no reply.
const std::string kNoReplyLine = kNoResponse.substr(0, kNoResponse.size() - 1);
const std::string kNoDeal =
    "no deal found for \"X\" (a deal is named by its code or payment address as the last argument)";

// A line of the command table, and the kinds of its reply that only that
// command reads.
struct Command {
    std::string name;  // as TableLines names it
    std::string word;  // the command's own word
    std::vector<std::string> args;
    std::string wrongKind;  // a reply with a member of the wrong kind
    std::string deep;       // "@" marks where a value 200,000 levels deep goes
    bool written;           // the rows below say how it ends
};

const std::string kDeepObject = R"({"result":{"success":true,"message":@},"payload":"","created":@,"deal":{"x":@}})";
// What every envelope reader refuses.
const std::string kResultNotAnObject = R"({"result":"done"})";

// The commands that the rows below were written for, and their kinds of
// reply; any other takes kResultNotAnObject and kDeepObject.
const std::map<std::string, std::pair<std::string, std::string>> kKinds = {
    {"account status", {R"({"result":{"success":"yes"},"payload":""})", kDeepObject}},
    {"account status --info", {R"({"btckey":5})", kDeepObject}},
    {"account status --rating", {R"({"seller":"many"})", kDeepObject}},
    {"account status --feedbacks", {R"([{"statustext":true}])", R"([{"statustext":"positive","deal":@}])"}},
    {"account update", {kResultNotAnObject, kDeepObject}},
    {"deal create", {R"({"result":{"success":true},"payload":7})", kDeepObject}},
    {"deal status", {R"({"payload":["x"]})", kDeepObject}},
    {"deal complete", {R"({"deal":{"date":20200101}})", kDeepObject}},
    {"deal cancel", {R"({"deal":{"seller":"1Seller"}})", kDeepObject}},
    {"deal negative", {R"({"deal":{"payment":[1]}})", kDeepObject}},
};

// The lines that run as another does: --status is the default action.
std::string RunsAs(const std::string& name) { return name == "account status --status" ? "account status" : name; }

// Every line of the command table, so that a new command is covered here.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = [] {
        std::vector<Command> all;
        for (const TableLine& line : TableLines()) {
            const auto kinds = kKinds.find(RunsAs(line.name));
            const bool known = kinds != kKinds.end();
            all.push_back({line.name, line.word, line.args, known ? kinds->second.first : kResultNotAnObject,
                           known ? kinds->second.second : kDeepObject, known});
        }
        return all;
    }();
    return commands;
}

const std::string kGoodLookup =
    R"({"result":{"success":true,"message":""},"payload":"","deal":{"date":"2020-01-01 12:00:00 UTC",)"
    R"("payment":{"until":"2020-01-02 00:00:00 UTC"},"feedback":{"leave_before":"2020-01-03 00:00:00 UTC"}}})";
const std::string kGoodAction = R"({"result":{"success":true,"message":"done"}})";

// Whether the command sends an action after a readable lookup (complete,
// cancel and negative), as a run of it shows.
bool LooksUp(const Command& command) {
    static std::map<std::string, bool> known;
    const auto found = known.find(command.name);
    if (found != known.end()) return found->second;
    RawStandIn daemon({HttpResponse(kGoodLookup), HttpResponse(kGoodAction)});
    static_cast<void>(RunCli(AtDaemon(daemon.address(), command.args)));
    return known[command.name] = daemon.requestLines().size() == 2;
}

std::string Replace(std::string text, const std::string& value) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, value);
    return text;
}

std::string Garbage() {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

// 50 MB: a message of that size around the members the commands read.
std::string Huge() {
    return R"({"result":{"success":true,"message":")" + std::string(50 << 20, 'x') + R"("},"payload":")" +
           Base64("<pre>big</pre>") + R"(","created":1,"deal":{"date":"2020-01-01 12:00:00 UTC"}})";
}

struct Expect {
    Expect(std::string line, int exitCode) : firstLine(std::move(line)), code(exitCode) {}
    std::string firstLine;  // kInvalid: any line that begins so
    int code;
};

// One kind of bad reply. `expect` holds the commands that do not end in
// `otherwise`; in the action phase every command expects `action`.
struct Row {
    std::string name;
    std::function<RawStandIn::Response(const Command&)> reply;
    Expect otherwise;
    std::map<std::string, Expect> expect;
    Expect action;
};

RawStandIn::Response Body(const std::string& body) { return HttpResponse(body); }

const Expect kInvalidRun{kInvalid, 1};
const Expect kNoResponseRun{kNoReplyLine, 1};
const Expect kAnswered{"success: true", 0};
// An envelope without a deal record: the daemon knows no deal "X".
const Expect kNoDealRun{kNoDeal, 1};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"Empty", [](const Command&) { return Body(""); }, kNoResponseRun, {}, kNoResponseRun},
        {"NotJson", [](const Command&) { return Body("<html>502 Bad Gateway</html>"); }, kInvalidRun, {}, kInvalidRun},
        {"Array", [](const Command&) { return Body("[1,2]"); }, kInvalidRun, {}, kInvalidRun},
        {"String", [](const Command&) { return Body("\"text\""); }, kInvalidRun, {}, kInvalidRun},
        {"Number", [](const Command&) { return Body("42"); }, kInvalidRun, {}, kInvalidRun},
        {"Null",
         [](const Command&) { return Body("null"); },
         kInvalidRun,
         {{"account status", {"", 1}},
          {"account status --info", {"bitcoin: 1Addr", 0}},
          {"account status --rating", {"created: null", 0}},
          {"account status --feedbacks", {"------------Summary--------------", 0}},
          {"account update", {"success: null", 0}},
          {"deal create", {"success: null", 0}},
          {"deal status", {"", 0}},
          {"deal negative", kAnswered}},
         {"success: null", 0}},
        {"MemberOfWrongKind", [](const Command& c) { return Body(c.wrongKind); }, kInvalidRun, {}, kInvalidRun},
        {"FiftyMegabytes",
         [](const Command&) { return Body(Huge()); },
         kAnswered,
         {{"account status", {"big", 0}},
          {"account status --info", {"bitcoin: 1Addr", 0}},
          {"account status --rating", {"created: 1", 0}},
          {"account status --feedbacks", kInvalidRun},
          {"deal status", {"<pre>big</pre>", 0}}},
         kAnswered},
        {"CutOffMidway",
         [](const Command&) { return CutOffResponse(kGoodLookup, kGoodLookup.size() / 2); },
         kInvalidRun,
         {},
         kInvalidRun},
        {"BinaryGarbage", [](const Command&) { return Body(Garbage()); }, kInvalidRun, {}, kInvalidRun},
        {"Nested200000Deep",
         [](const Command& c) { return Body(Replace(c.deep, std::string(200000, '[') + std::string(200000, ']'))); },
         {kTooDeep, 1},
         {},
         {kTooDeep, 1}},
        {"HttpErrorWithBody",
         [](const Command&) { return HttpResponse(Envelope(false, "down", "<pre>down</pre>"), 500); },
         kInvalidRun,
         {{"account status", {"down", 1}},
          {"account status --info", {"bitcoin: 1Addr", 0}},
          {"account status --rating", {"created: null", 0}},
          {"account update", {"success: false", 0}},
          {"deal create", {"success: false", 0}},
          {"deal status", {"<pre>down</pre>", 0}},
          {"deal complete", kNoDealRun},
          {"deal cancel", kNoDealRun},
          {"deal negative", kAnswered}},
         {"success: false", 0}},
        {"NeverAnswers", [](const Command&) { return RawStandIn::Response{}; }, kNoResponseRun, {}, kNoResponseRun},
    };
    return rows;
}

std::string FirstLine(const std::string& out) { return out.substr(0, out.find('\n')); }

bool Stops(const Expect& e) {
    return e.firstLine == kInvalid || e.firstLine == kTooDeep || e.firstLine == kNoReplyLine || e.firstLine == kNoDeal;
}

// Runs the command against the responses and checks how it ends: as expect
// says, or, without one, as every run ends (exit code 0 or 1, one line when
// it stops, at most `requests` requests).
// The exchange that the bad reply answers changes something (a create, an
// update, an action): a failure to read it may have been done all the same.
void ExpectRun(const Command& command, std::vector<RawStandIn::Response> responses,
               const std::optional<Expect>& expected, std::size_t requests, bool changes) {
    SCOPED_TRACE(command.name);
    RawStandIn daemon(responses);
    const std::vector<std::string> args = AtDaemon(daemon.address(), command.args);
    // Only a daemon that never answers needs ending; the rest get a safety net.
    const bool holds = std::any_of(responses.begin(), responses.end(), [](const auto& r) { return !r; });
    const CliRun run = RunCliEndingCurlAfter(args, holds ? 1000ms : 30000ms);
    EXPECT_EQ(run.signal, 0);
    if (!expected) {
        EXPECT_TRUE(run.code == 0 || run.code == 1) << run.code;
        // At most the one line that says why.
        EXPECT_TRUE(run.err.empty() || (run.err.rfind("velk-cli: ", 0) == 0 && run.err.find('\n') == run.err.size() - 1))
            << run.err;
        const std::string line = FirstLine(run.out);
        if (run.code == 1) { EXPECT_EQ(run.out, line + "\n"); }
        EXPECT_LE(daemon.requestLines().size(), requests);
        return;
    }
    const Expect& expect = *expected;
    const std::string mayHaveBeenDone = "the " + command.word +
                                        " request was sent and may have been done: check with velk-cli --address " +
                                        daemon.address() + " ";
    // No reply says why on standard error, and a reply that is not JSON how
    // it begins; an unreadable reply to a change, that it may have been done;
    // any other end is said on standard output alone.
    const bool unreadable = expect.firstLine == kInvalid || expect.firstLine == kTooDeep;
    if (changes && unreadable) {
        EXPECT_NE(run.err.find(mayHaveBeenDone), std::string::npos) << run.err;
    }
    if (expect.firstLine == kNoReplyLine)
        EXPECT_EQ(run.err.rfind("velk-cli: no reply from " + daemon.address() + ": ", 0), 0u) << run.err;
    else if (run.out == std::string(kInvalid) + ": not JSON\n")
        EXPECT_EQ(run.err.rfind("velk-cli: the reply from " + daemon.address() + " is not JSON; it begins: ", 0), 0u)
            << run.err;
    else if (changes && unreadable)
        EXPECT_EQ(run.err.rfind("velk-cli: " + mayHaveBeenDone, 0), 0u) << run.err;
    else
        EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, expect.code);
    const std::string line = FirstLine(run.out);
    if (expect.firstLine == kInvalid) {
        EXPECT_EQ(line.rfind(kInvalid, 0), 0u) << line;
    } else {
        EXPECT_EQ(line, expect.firstLine);
    }
    if (Stops(expect)) { EXPECT_EQ(run.out, line + "\n"); }
    EXPECT_EQ(daemon.requestLines().size(), requests);
}

// A row without exceptions holds for every command; one with exceptions only
// for the commands it was written for.
std::optional<Expect> Expected(const Row& row, const Command& command) {
    auto it = row.expect.find(RunsAs(command.name));
    if (it != row.expect.end()) return it->second;
    if (command.written || row.expect.empty()) return row.otherwise;
    return std::nullopt;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
void PrintTo(const Command& command, std::ostream* os) { *os << command.name; }

// One test per row and command, so that the slow ones run side by side.
using Cell = std::tuple<Row, Command>;

std::string CellName(const testing::TestParamInfo<Cell>& info) {
    std::string name = std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; }),
               name.end());
    return name;
}

class FirstReply : public testing::TestWithParam<Cell> {};

TEST_P(FirstReply, EndsAsTheRowSays) {
    const auto& [row, command] = GetParam();
    const std::optional<Expect> expect = Expected(row, command);
    // An action request follows a lookup only when the lookup was readable.
    const std::size_t requests = LooksUp(command) && !(expect && Stops(*expect)) ? 2 : 1;
    const bool changes = command.word == "create" || command.word == "update";
    ExpectRun(command, {row.reply(command), HttpResponse(kGoodAction)}, expect, requests, changes);
}

INSTANTIATE_TEST_SUITE_P(Matrix, FirstReply, testing::Combine(testing::ValuesIn(Rows()), testing::ValuesIn(Commands())),
                         CellName);

class ActionReply : public testing::TestWithParam<Cell> {};

TEST_P(ActionReply, EndsAsTheRowSaysAfterAGoodLookup) {
    const auto& [row, command] = GetParam();
    const Command action{command.name, command.word, command.args, R"({"result":[true]})", kDeepObject, true};
    ExpectRun(action, {HttpResponse(kGoodLookup), row.reply(action)}, row.action, 2, /*changes=*/true);
}

// Only the commands that send an action after their lookup have a second reply.
std::vector<Command> ActionCommands() {
    std::vector<Command> actions;
    std::copy_if(Commands().begin(), Commands().end(), std::back_inserter(actions), LooksUp);
    return actions;
}

INSTANTIATE_TEST_SUITE_P(Matrix, ActionReply,
                         testing::Combine(testing::ValuesIn(Rows()), testing::ValuesIn(ActionCommands())), CellName);

// cancel and negative feedback follow redirects; a loop ends in curl giving
// up, which is no response.
TEST(BadReply, RedirectLoopOnTheFollowedActions) {
    const RawStandIn::Response loop = HttpResponse("", 302, "Location: /api/v1/deal/loop\r\n");
    for (const Command& command : Commands()) {
        if (command.word != "cancel" && command.word != "negative") continue;
        SCOPED_TRACE(command.name);
        RawStandIn daemon({HttpResponse(kGoodLookup), loop});
        const CliRun run = RunCli(AtDaemon(daemon.address(), command.args));
        EXPECT_EQ(run.out, kNoReplyLine + "\n");
        EXPECT_EQ(run.code, 1);
        // curl's own status for too many redirects, on the action request.
        EXPECT_EQ(run.err, "velk-cli: no reply from " + daemon.address() + ": curl exit 47; the " + command.word +
                               " request was sent and may have been done: check with velk-cli --address " +
                               daemon.address() + " deal status X\n");
        EXPECT_GT(daemon.requestLines().size(), 2u);  // the loop was followed
    }
}

}  // namespace
