// deal status --wait: the lookup is asked again until the deal is paid or the
// time is up; the last reply is printed once, as deal status -i prints it.
// The daemon is a stand-in whose deal turns "Paid" after some requests.
#include "DealWait.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <future>

#include "AccountTestSupport.h"
#include "DealValues.h"
#include "DealTestSupport.h"
#include "RawStandIn.h"
#include "RunCliBounded.h"

namespace {

using std::chrono::seconds;

const std::string kWaiting = "Deal X\nState: Waiting for payment\n";
const std::string kPaid = "Deal X\nState: Paid\n";

StandIn::Reply Reply(const std::string& payload) { return {Envelope(true, "", payload)}; }
const StandIn::Reply kSilent{""};  // an empty body: no reply, as from a daemon that restarts
const StandIn::Reply kWaits = Reply(kWaiting);
const StandIn::Reply kPays = Reply(kPaid);

TEST(StateShown, TheStateLineOfThePayload) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {kWaiting, "Waiting for payment"},
        {"<pre>Deal X\n  State:  <b>Paid</b> \r\n</pre>", "Paid"},
        {"Deal X\nStatement: none\nState: Cancelled\nState: Paid\n", "Cancelled"},
        {"Deal X\n", "not paid"},
        {"State:\n", "not paid"},
        {"", "not paid"},
        {"State: " + std::string(41, 'w'), std::string(40, 'w') + "..."},
        {"State: " + std::string(40, 'w'), std::string(40, 'w')},
        {"State: " + std::string(39, 'w') + "ждём", std::string(39, 'w') + "ж..."},
    };
    for (const auto& [decoded, state] : cases) EXPECT_EQ(StateShown(decoded), state) << decoded;
}

// Seconds in digits alone, or a relative time as -p takes it, in either case.
TEST(WaitValueOf, SecondsOrARelativeTime) {
    const std::pair<std::string, long> cases[] = {
        {"1", 1},      {"05", 5},    {"86400", 86400}, {"30s", 30},    {"90m", 5400},
        {"90M", 5400}, {"1h", 3600}, {"1d", 86400},    {"24H", 86400}, {"+5s", 5},
    };
    for (const auto& [value, span] : cases) EXPECT_EQ(WaitValueOf(value, kMaxWaitSeconds, "").count(), span) << value;
}

// The bound as a refusal writes it: in the largest unit that fits it whole.
TEST(OffsetText, TheLargestWholeUnit) {
    const std::pair<long, std::string> cases[] = {
        {86400, "1d"}, {172800, "2d"}, {3600, "1h"}, {5400, "90m"}, {90, "90s"}, {1, "1s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(OffsetText(seconds), text) << seconds;
}

TEST(WaitLine, StateThenTimeWaitedAndLeft) {
    EXPECT_EQ(WaitLine("Waiting", seconds(0), seconds(60)), "velk-cli: Waiting; waited 0:00, 1:00 left");
    EXPECT_EQ(WaitLine("no response", seconds(599), seconds(3725)),
              "velk-cli: no response; waited 9:59, 1:02:05 left");
}

// In a line of so many columns, the state gives way to the times.
TEST(WaitLine, CutToTheColumnsGiven) {
    const std::string wide = "\xe6\xbc\xa2";  // a CJK character: two columns
    std::string wideState;
    for (int i = 0; i < 40; ++i) wideState += wide;
    const std::tuple<std::string, seconds, std::size_t, std::string> cases[] = {
        {"Waiting", seconds(60), 79, "velk-cli: Waiting; waited 0:00, 1:00 left"},
        {std::string(45, 's'), seconds(86400), 83, "velk-cli: " + std::string(45, 's') + "; waited 0:00, 24:00:00 left"},
        {std::string(58, 's'), seconds(86400), 79,
         "velk-cli: " + std::string(38, 's') + "...; waited 0:00, 24:00:00 left"},
        {wideState, seconds(86400), 79, "velk-cli: " + wideState.substr(0, 19 * 3) + "...; waited 0:00, 24:00:00 left"},
        // Room for three columns takes one wide character, not two.
        {wideState, seconds(60), 40, "velk-cli: " + wide + "...; waited 0:00, 1:00 left"},
        {"e\xcc\x81" + std::string(60, 'e'), seconds(60), 39, "velk-cli: e\xcc\x81" "e...; waited 0:00, 1:00 left"},
        {"Waiting", seconds(60), 20, "velk-cli: ...; waited 0:00, 1:00 left"},
    };
    for (const auto& [state, left, columns, line] : cases)
        EXPECT_EQ(WaitLine(state, seconds(0), left, columns), line) << columns;
}

// A daemon that takes the lookup and never answers: the wait still ends on
// time, the lookup ended by the wait, not by --timeout's 300 s.
TEST(DealWait, KeepsItsWordWhenTheDaemonNeverAnswers) {
    const RawStandIn daemon({std::nullopt});
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(AtDaemon(daemon.address(), {"deal", "status", "--wait", "2", "X"}));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, seconds(2));
    EXPECT_LT(took, seconds(4));
    EXPECT_EQ(run.out, kNoResponse);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "velk-cli: no reply from " + daemon.address() + ": no answer within 2 s (--wait)\n");
    EXPECT_EQ(daemon.requestLines().size(), 1u);

    // A shorter --timeout ends each lookup first; the wait asks again.
    const RawStandIn again({std::nullopt});
    const CliRun timed = RunCli(AtDaemon(again.address(), {"--timeout", "1", "deal", "status", "--wait", "2", "--every", "1", "X"}));
    EXPECT_EQ(timed.err, "velk-cli: no reply from " + again.address() + ": no answer within 1 s (--timeout)\n");
    EXPECT_GE(again.requestLines().size(), 2u);
}

struct WaitCase {
    const char* name;
    std::vector<StandIn::Reply> replies;  // in order; the last one repeats
    Args tail;  // after "deal status"
    std::string out;
    int code;
    std::size_t requests;
};

// --wait 2 --every 1 asks at 0, 1 and 2 seconds.
const WaitCase kWaitCases[] = {
    {"paid on the third try", {kWaits, kWaits, kPays}, {"--wait", "10", "--every", "1", "X"}, kPaid + "\n\n", 0, 3},
    {"never paid", {kWaits}, {"--wait", "2", "--every", "1", "X"}, kWaiting + "\n\n", 1, 3},
    {"no reply at first", {kSilent, kSilent, kPays}, {"--wait", "10", "--every", "1", "X"}, kPaid + "\n\n", 0, 3},
    {"no reply at the end: the last reply", {kWaits, kSilent}, {"--wait", "2", "--every", "1", "X"}, kWaiting + "\n\n", 1,
     3},
    {"no reply at all", {kSilent}, {"--wait", "2", "--every", "1", "X"}, kNoResponse, 1, 3},
    {"paid at once", {kPays}, {"--wait", "86400", "--every", "3600", "X"}, kPaid + "\n\n", 0, 1},
    // The times that -p takes: the longest ones, seconds, and minutes (one
    // lookup at the start, the last at the end).
    {"a day, every hour", {kPays}, {"--wait", "1d", "--every", "1h", "X"}, kPaid + "\n\n", 0, 1},
    {"in seconds", {kWaits}, {"--wait", "2s", "--every", "1S", "X"}, kWaiting + "\n\n", 1, 3},
    {"every minute", {kWaits}, {"--wait", "2", "--every", "1M", "X"}, kWaiting + "\n\n", 1, 2},
};

// A run and what its daemon received.
struct Ran {
    CliRun run;
    std::vector<StandIn::Request> requests;
};

// Each case waits seconds: they wait side by side.
TEST(DealWait, AsksUntilPaidOrTheTimeIsUp) {
    std::vector<std::future<Ran>> runs;
    for (const WaitCase& c : kWaitCases)
        runs.push_back(std::async(std::launch::async, [&c] {
            StandIn daemon;
            daemon.script(kLookup, c.replies);
            CliRun run = RunDeal(daemon, {"status"}, c.tail);
            return Ran{std::move(run), daemon.requests()};
        }));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const WaitCase& c = kWaitCases[i];
        SCOPED_TRACE(c.name);
        const Ran ran = runs[i].get();
        EXPECT_EQ(ran.run.out, c.out);
        EXPECT_EQ(ran.run.code, c.code);
        // Why no reply came, when none did; a reply printed needs no word.
        EXPECT_EQ(ran.run.err.rfind("velk-cli: no reply from ", 0) == 0, c.out == kNoResponse) << ran.run.err;
        EXPECT_EQ(ran.requests.size(), c.requests);
        for (const auto& request : ran.requests) EXPECT_EQ(request.body, R"({"address":"X"})");
    }
}

TEST(DealWait, JsonAndDebugShowTheLastReplyOnly) {
    StandIn daemon;
    const std::string paid = Envelope(true, "", kPaid);
    daemon.script(kLookup, {kWaits, kPays});
    const CliRun json = RunDeal(daemon, {"status", "--json", "--wait", "5", "--every", "1", "X"});
    EXPECT_EQ(json.out, R"({"payload":"Deal X\nState: Paid\n","result":{"message":"","success":true}})"
                        "\n");
    EXPECT_EQ(json.code, 0);

    daemon.script(kLookup, {kSilent, kPays});
    const Args args = {"deal", "status", "--debug", "--wait", "5", "--every", "1", "X"};
    const CliRun debug = RunAt(daemon.address(), args);
    const std::string url = "curl -s -X POST " + daemon.address() +
                            R"(/api/v1/deal/status -H Content-Type: application/json -d {"address":"X"})";
    EXPECT_EQ(debug.out, "command line\n" + url + "\n" + paid + "\n" + kPaid + "\n\n" +
                             DebugText(AtDaemon(daemon.address(), args), true, url, paid, kPaid + "\n"));
    EXPECT_EQ(debug.code, 0);

    daemon.script(kLookup, {kSilent});
    EXPECT_EQ(RunDeal(daemon, {"status", "--debug", "--wait", "1", "--every", "1", "X"}).out,
              "command line\n" + url + "\n\n" + kNoResponse);
}

struct RefusalCase {
    Args tail;  // after "deal status"
    std::string out;
};

// What the refusals say after the value.
const std::string kWaitForms = " (seconds, or a time such as 90m, 1h, 1d; at most 1d)";
const std::string kEveryForms = " (seconds, or a time such as 90m, 1h, 1d; at most 1h)";

const RefusalCase kRefusals[] = {
    {{"--wait", "1x", "X"}, "invalid wait value: 1x (seconds, or a time such as 90m, 1h, 1d; at most 1d)"},
    {{"--wait", "0", "X"}, "invalid wait value: 0" + kWaitForms},
    {{"--wait", "86401", "X"}, "invalid wait value: 86401" + kWaitForms},
    {{"--wait", "+5", "X"}, "invalid wait value: +5" + kWaitForms},
    {{"--wait", "1.5", "X"}, "invalid wait value: 1.5" + kWaitForms},
    {{"--wait", "", "X"}, "option --wait has an empty value"},
    {{"--wait", "X"}, "option --wait needs a value before the deal code"},
    {{"--wait", "5", "--every", "X"}, "option --every needs a value before the deal code"},
    {{"--wait", "99999999999999999999", "X"}, "invalid wait value: 99999999999999999999" + kWaitForms},
    {{"--wait", "2d", "X"}, "invalid wait value: 2d" + kWaitForms},
    {{"--wait", "1441m", "X"}, "invalid wait value: 1441m" + kWaitForms},
    {{"--wait", "0s", "X"}, "invalid wait value: 0s" + kWaitForms},
    {{"--wait", "-1h", "X"}, "invalid wait value: -1h" + kWaitForms},
    {{"--wait", "1.5h", "X"}, "invalid wait value: 1.5h" + kWaitForms},
    {{"--wait", "1 h", "X"}, "invalid wait value: 1 h" + kWaitForms},
    {{"--wait", "h", "X"}, "invalid wait value: h" + kWaitForms},
    {{"--wait", "1w", "X"}, "invalid wait value: 1w" + kWaitForms},
    {{"--wait", "99999999999999999999s", "X"}, "invalid wait value: 99999999999999999999s" + kWaitForms},
    {{"--wait", "5", "--every", "0", "X"}, "invalid interval value: 0" + kEveryForms},
    {{"--wait", "5", "--every", "3601", "X"}, "invalid interval value: 3601" + kEveryForms},
    {{"--wait", "5", "--every", "61m", "X"}, "invalid interval value: 61m" + kEveryForms},
    {{"--wait", "5", "--every", "1d", "X"}, "invalid interval value: 1d" + kEveryForms},
    {{"--every", "-1", "X"}, "invalid interval value: -1" + kEveryForms},
    {{"--every", "x", "--wait", "x", "X"}, "invalid wait value: x" + kWaitForms},
};

TEST(DealWait, RefusedValuesSendNothing) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(testing::PrintToString(c.tail));
        StandIn daemon;
        daemon.script(kLookup, kPays);
        const CliRun run = RunDeal(daemon, {"status"}, c.tail);
        EXPECT_EQ(run.out, c.out + "\n");
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(daemon.requests().empty());
    }
}

// A stand-in whose deal is never paid, or that holds the second request
// without answering; the client is signalled at a chosen moment.
struct Signalled {
    RawStandIn daemon;
    explicit Signalled(std::vector<RawStandIn::Response> responses) : daemon(std::move(responses)) {}

    // No curl of the client runs: only curl's command line holds the path.
    bool noCurl() const { return ProcessesNaming(daemon.address() + kLookup).empty(); }
    CliRun run(const Args& waitArgs, const std::function<bool()>& ready, const RunSetup& setup = {},
               const EnvChanges& env = {}) {
        Args args = AtDaemon(daemon.address(), {"deal", "status"});
        args.insert(args.end(), waitArgs.begin(), waitArgs.end());
        args.push_back("X");
        return RunCliSignalledWhen(args, SIGINT, ready, setup, env);
    }
    // Between two requests: the first was answered and its curl has ended.
    CliRun runInPause(const RunSetup& setup = {}, const EnvChanges& env = {}) {
        return run(
            {"--wait", "60", "--every", "30"}, [this] { return daemon.requestLines().size() == 1 && noCurl(); }, setup,
            env);
    }
};

const RawStandIn::Response kWaitingResponse = HttpResponse(Envelope(true, "", kWaiting));

TEST(DealWait, SignalEndsTheWaitInThePauseAndInARequest) {
    {
        SCOPED_TRACE("in the pause");
        Signalled stand({kWaitingResponse});
        const auto start = std::chrono::steady_clock::now();
        const CliRun run = stand.runInPause();
        // The pause would last 30 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(10));
        EXPECT_TRUE(stand.noCurl());
        EXPECT_EQ(run.signal, SIGINT);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(stand.daemon.requestLines().size(), 1u);
    }
    {
        SCOPED_TRACE("in a request");
        Signalled stand({kWaitingResponse, std::nullopt});
        const CliRun run = stand.run({"--timeout", "0", "--wait", "60", "--every", "1"},
                                     [&] { return stand.daemon.requestLines().size() == 2; });
        EXPECT_TRUE(stand.noCurl());
        EXPECT_EQ(run.signal, SIGINT);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(stand.daemon.requestLines().size(), 2u);
    }
}

// Back to the start of the line, then erase it.
const std::string kRewind = "\r\x1b[K";

// A terminal that can go back to the start of a line.
const EnvChanges kDrawingTerminal = {{"TERM", "xterm"}};

struct ProgressCase {
    const char* name;
    bool onTerminal;
    std::optional<std::string> term;  // nullopt: TERM unset
    bool drawn;
};

const ProgressCase kProgressCases[] = {
    {"terminal", true, "xterm", true},
    {"pipe", false, "xterm", false},
    // A terminal that cannot move the cursor back: an editor's shell, a CI log.
    {"TERM=dumb", true, "dumb", false},
    {"TERM empty", true, "", false},
    {"TERM unset", true, std::nullopt, false},
};

// On a terminal standard error shows one line, rewritten in place and
// cleared at the end, the daemon's control characters made harmless; through
// a pipe, or on a terminal that TERM does not name or names dumb, it gets
// nothing, and the wait is the same.
TEST(DealWait, ProgressLineOnATerminalOnly) {
    const std::string waiting = "State: Waiting\x1b]0;x\x07 for payment\n";
    const std::string drawn = kRewind + "velk-cli: Waiting?]0;x? for payment; waited 0:0";
    for (const ProgressCase& c : kProgressCases) {
        SCOPED_TRACE(c.name);
        RunSetup setup;
        if (c.onTerminal) setup.err = OutputTo::Terminal;
        StandIn daemon;
        daemon.script(kLookup, {Reply(waiting), Reply(waiting), kPays});
        const CliRun run =
            RunCliWith(setup, AtDaemon(daemon.address(), {"deal", "status", "--wait", "9", "--every", "1", "X"}),
                       {{"TERM", c.term}});
        EXPECT_EQ(run.out, kPaid + "\n\n");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(daemon.requests().size(), 3u);
        if (!c.drawn) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_EQ(run.err.rfind(drawn + "0, 0:09 left", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(drawn + "1, 0:08 left"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), std::string::npos) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - kRewind.size()), kRewind) << run.err;
    }
}

TEST(DealWait, ProgressLineClearedWhenASignalEndsTheRun) {
    Signalled stand({kWaitingResponse});
    RunSetup terminal;
    terminal.err = OutputTo::Terminal;
    const CliRun run = stand.runInPause(terminal, kDrawingTerminal);
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_EQ(run.err.rfind(kRewind + "velk-cli: Waiting for payment; waited 0:00, 1:00 left", 0), 0u) << run.err;
    ASSERT_GE(run.err.size(), kRewind.size());
    EXPECT_EQ(run.err.substr(run.err.size() - kRewind.size()), kRewind) << run.err;
}

}  // namespace
