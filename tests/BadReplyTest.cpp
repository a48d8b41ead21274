// Whatever the daemon or the network sends back, every command that reads a
// reply ends with its own first line and exit code: never a signal, never a
// word on standard error, and no action request after an unreadable lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "RawStandIn.h"
#include "RunCliBounded.h"
#include "StandIn.h"

namespace {

using namespace std::chrono_literals;

const std::string kInvalid = "Invalid response from the server";
const std::string kTooDeep = "Invalid response from the server: nested too deeply";
const std::string kNoResponse = "No response from the server.";
const std::string kNoDeal =
    "no deal found for \"X\" (a deal is named by its code or payment address as the last argument)";

// A command, and the kinds of its reply that only that command reads.
struct Command {
    std::string name;
    std::vector<std::string> args;
    bool looksUp;           // complete, cancel and negative: a lookup, then the action
    std::string wrongKind;  // a reply with a member of the wrong kind
    std::string deep;       // "@" marks where a value 200,000 levels deep goes
};

const std::string kDeepObject = R"({"result":{"success":true,"message":@},"payload":"","created":@,"deal":{"x":@}})";

const std::vector<Command> kCommands = {
    {"status", {"account", "status", "1Addr"}, false, R"({"result":{"success":"yes"},"payload":""})", kDeepObject},
    {"info", {"account", "status", "--info", "1Addr"}, false, R"({"btckey":5})", kDeepObject},
    {"rating", {"account", "status", "--rating", "1Addr"}, false, R"({"seller":"many"})", kDeepObject},
    {"feedbacks",
     {"account", "status", "--feedbacks", "1Addr"},
     false,
     R"([{"statustext":true}])",
     R"([{"statustext":"positive","deal":@}])"},
    {"update",
     {"account", "update", "-d", "2020-01-01", "-s", "SIG", "-u", "+a.example", "1Addr"},
     false,
     R"({"result":"done"})",
     kDeepObject},
    {"create",
     {"deal", "create", "-a", "shop", "-g", "1"},
     false,
     R"({"result":{"success":true},"payload":7})",
     kDeepObject},
    {"deal status", {"deal", "status", "X"}, false, R"({"payload":["x"]})", kDeepObject},
    {"complete", {"deal", "complete", "X"}, true, R"({"deal":{"date":20200101}})", kDeepObject},
    {"cancel", {"deal", "cancel", "-m", "why", "-s", "S", "X"}, true, R"({"deal":{"seller":"1Seller"}})", kDeepObject},
    {"negative", {"deal", "negative", "-m", "bad", "-s", "S", "X"}, true, R"({"deal":{"payment":[1]}})", kDeepObject},
};

const std::string kGoodLookup =
    R"({"result":{"success":true,"message":""},"payload":"","deal":{"date":"2020-01-01 12:00:00 UTC",)"
    R"("payment":{"until":"2020-01-02 00:00:00 UTC"},"feedback":{"leave_before":"2020-01-03 00:00:00 UTC"}}})";
const std::string kGoodAction = R"({"result":{"success":true,"message":"done"}})";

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
const Expect kNoResponseRun{kNoResponse, 1};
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
         {{"status", {"", 1}},
          {"info", {"bitcoin: 1Addr", 0}},
          {"rating", {"created: null", 0}},
          {"feedbacks", {"------------Summary--------------", 0}},
          {"update", {"success: null", 0}},
          {"create", {"success: null", 0}},
          {"deal status", {"", 0}},
          {"negative", kAnswered}},
         {"success: null", 0}},
        {"MemberOfWrongKind", [](const Command& c) { return Body(c.wrongKind); }, kInvalidRun, {}, kInvalidRun},
        {"FiftyMegabytes",
         [](const Command&) { return Body(Huge()); },
         kAnswered,
         {{"status", {"big", 0}},
          {"info", {"bitcoin: 1Addr", 0}},
          {"rating", {"created: 1", 0}},
          {"feedbacks", kInvalidRun},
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
         {{"status", {"down", 1}},
          {"info", {"bitcoin: 1Addr", 0}},
          {"rating", {"created: null", 0}},
          {"update", {"success: false", 0}},
          {"create", {"success: false", 0}},
          {"deal status", {"<pre>down</pre>", 0}},
          {"complete", kNoDealRun},
          {"cancel", kNoDealRun},
          {"negative", kAnswered}},
         {"success: false", 0}},
        {"NeverAnswers", [](const Command&) { return RawStandIn::Response{}; }, kNoResponseRun, {}, kNoResponseRun},
    };
    return rows;
}

std::string FirstLine(const std::string& out) { return out.substr(0, out.find('\n')); }

bool Stops(const Expect& e) {
    return e.firstLine == kInvalid || e.firstLine == kTooDeep || e.firstLine == kNoResponse || e.firstLine == kNoDeal;
}

// Runs the command against the responses and checks how it ends.
void ExpectRun(const Command& command, std::vector<RawStandIn::Response> responses, const Expect& expect,
               std::size_t requests) {
    SCOPED_TRACE(command.name);
    RawStandIn daemon(responses);
    const std::vector<std::string> args = AtDaemon(daemon.address(), command.args);
    // Only a daemon that never answers needs ending; the rest get a safety net.
    const bool holds = std::any_of(responses.begin(), responses.end(), [](const auto& r) { return !r; });
    const CliRun run = RunCliEndingCurlAfter(args, holds ? 1000ms : 30000ms);
    EXPECT_EQ(run.signal, 0);
    // No reply says why on standard error, and a reply that is not JSON how
    // it begins; any other end is said on standard output alone.
    if (expect.firstLine == kNoResponse)
        EXPECT_EQ(run.err.rfind("velk-cli: no reply from " + daemon.address() + ": ", 0), 0u) << run.err;
    else if (run.out == std::string(kInvalid) + ": not JSON\n")
        EXPECT_EQ(run.err.rfind("velk-cli: the reply from " + daemon.address() + " is not JSON; it begins: ", 0), 0u)
            << run.err;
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

const Expect& Expected(const Row& row, const Command& command) {
    auto it = row.expect.find(command.name);
    return it == row.expect.end() ? row.otherwise : it->second;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
void PrintTo(const Command& command, std::ostream* os) { *os << command.name; }

// One test per row and command, so that the slow ones run side by side.
using Cell = std::tuple<Row, Command>;

std::string CellName(const testing::TestParamInfo<Cell>& info) {
    std::string name = std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

std::vector<Command> LookupCommands() {
    std::vector<Command> commands;
    for (const Command& command : kCommands)
        if (command.looksUp) commands.push_back(command);
    return commands;
}

class FirstReply : public testing::TestWithParam<Cell> {};

TEST_P(FirstReply, EndsAsTheRowSays) {
    const auto& [row, command] = GetParam();
    const Expect& expect = Expected(row, command);
    // An action request follows a lookup only when the lookup was readable.
    const std::size_t requests = command.looksUp && !Stops(expect) ? 2 : 1;
    ExpectRun(command, {row.reply(command), HttpResponse(kGoodAction)}, expect, requests);
}

INSTANTIATE_TEST_SUITE_P(Matrix, FirstReply, testing::Combine(testing::ValuesIn(Rows()), testing::ValuesIn(kCommands)),
                         CellName);

class ActionReply : public testing::TestWithParam<Cell> {};

TEST_P(ActionReply, EndsAsTheRowSaysAfterAGoodLookup) {
    const auto& [row, command] = GetParam();
    const Command action{command.name, command.args, true, R"({"result":[true]})", kDeepObject};
    ExpectRun(action, {HttpResponse(kGoodLookup), row.reply(action)}, row.action, 2);
}

INSTANTIATE_TEST_SUITE_P(Matrix, ActionReply,
                         testing::Combine(testing::ValuesIn(Rows()), testing::ValuesIn(LookupCommands())), CellName);

// cancel and negative feedback follow redirects; a loop ends in curl giving
// up, which is no response.
TEST(BadReply, RedirectLoopOnTheFollowedActions) {
    const RawStandIn::Response loop = HttpResponse("", 302, "Location: /api/v1/deal/loop\r\n");
    for (const Command& command : kCommands) {
        if (command.name != "cancel" && command.name != "negative") continue;
        SCOPED_TRACE(command.name);
        RawStandIn daemon({HttpResponse(kGoodLookup), loop});
        const CliRun run = RunCli(AtDaemon(daemon.address(), command.args));
        EXPECT_EQ(run.out, kNoResponse + "\n");
        EXPECT_EQ(run.code, 1);
        // curl's own status for too many redirects, on the action request.
        EXPECT_EQ(run.err, "velk-cli: no reply from " + daemon.address() + ": curl exit 47; the " + command.name +
                               " request was sent and may have been done: check with velk-cli --address " +
                               daemon.address() + " deal status X\n");
        EXPECT_GT(daemon.requestLines().size(), 2u);  // the loop was followed
    }
}

}  // namespace
