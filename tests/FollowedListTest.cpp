// A large feedback list is read while it comes, on a second thread: what a
// run prints is what the list's reading once it has come prints, for lists
// good and broken, and a run whose reply stalls, or that is signalled, while
// that thread waits for more ends as any run does.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include "AccountStatus.h"
#include "AccountTestSupport.h"
#include "Contexts.h"
#include "RawStandIn.h"
#include "ReplyFollower.h"
#include "RunCliBounded.h"

namespace {

// Enough records that the list is read as it comes.
constexpr std::size_t kRecords = 12000;

std::string Record(std::size_t i) {
    const char* status = i % 5 == 4 ? "negative" : i % 7 == 6 ? "neutral" : "positive";
    return R"({"deal":"D)" + std::to_string(i) + R"(","date":"2026-12-10 12:00:00 UTC","statustext":")" + status +
           R"(","comments":"as described \u00e9 )" + std::to_string(i) + R"(","sellercode":"1Boat"})";
}

// The records, then tail after the last one.
std::string LargeList(const std::string& tail = "]") {
    std::string list = "[";
    for (std::size_t i = 0; i < kRecords; ++i) list += (i ? "," : "") + Record(i);
    return list + tail;
}

Context JsonContext() {
    Context context;
    context.json = true;
    return context;
}

// What the list's reading once it has come prints: the same reply half,
// called on the whole reply, with nothing read before.
std::string PrintedOnceCome(const std::string& reply, int fb, bool json) {
    return PrintedText(OnTheRoad(reply, [&](const std::string& r) {
        return Delivery(json ? JsonContext() : kPlain, "", r,
                        [&](const Exchange& e) { return AccountFeedbacksReply(e, fb); });
    }));
}

struct ListCase {
    const char* name;
    std::string reply;
    std::string shows;  // what the printed text holds, whatever else
};

TEST(FollowedList, PrintsWhatTheWholeReplysReadingPrints) {
    const ListCase lists[] = {
        {"a good list", LargeList(), "total: 12000\n"},
        {"a NUL after the list", LargeList(std::string("]\0 and more", 11)), "total: 12000\n"},
        {"white space around", " \r\n" + LargeList() + "\n\n", "total: 12000\n"},
        {"a record of another shape last", LargeList(",5]"), "Invalid response"},
        {"a status that is no text last", LargeList(R"(,{"statustext":1}])"), "Invalid response"},
        {"cut off", LargeList(R"(,{"deal":)"), "not JSON"},
        {"too deep last", LargeList("," + std::string(600, '[') + std::string(600, ']') + "]"), "nested too deeply"},
    };
    ASSERT_GT(lists[0].reply.size(), kFollowFrom);
    for (const ListCase& c : lists) {
        StandIn daemon;
        daemon.script(kListPath, Body(c.reply));
        for (const auto& [filter, fb] : {std::pair<const char*, int>{"a", kAllFeedbacks}, {"n", kNegativeFeedbacks}})
            for (bool json : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", -f " + filter + (json ? " --json" : ""));
                Args args{"account", "status", "-f", filter, "X"};
                if (json) args.insert(args.begin(), "--json");
                const CliRun run = RunAt(daemon.address(), args);
                const std::string expected = PrintedOnceCome(c.reply, fb, json);
                const bool refused = expected.rfind("Invalid response", 0) == 0;
                // A refusal's --json line is made by the run's end, from its line.
                if (refused && json)
                    EXPECT_EQ(nlohmann::json::parse(run.out).at("error").get<std::string>() + "\n", expected);
                else
                    EXPECT_EQ(run.out, expected);
                EXPECT_EQ(run.code, refused ? 1 : 0);
                if (!json) {
                    EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out.substr(0, 200);
                }
            }
    }
}

// The reply stops part way, the connection held: the thread waits for more
// when the time limit, or a signal, ends the run.
TEST(FollowedList, AStalledReplyEndsByItsTimeLimitOrASignal) {
    const std::string list = LargeList();
    const std::string stalled = CutOffResponse(list, list.size() / 2);
    {
        RawStandIn daemon({stalled}, std::chrono::milliseconds(0), /*holdAfter=*/true);
        const CliRun run = RunAt(daemon.address(), {"--timeout", "1", "account", "status", "-f", "X"});
        EXPECT_EQ(run.out.rfind(kNoResponse, 0), 0u) << run.out;
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(ProcessesNaming(daemon.address()).empty());
    }
    RawStandIn daemon({stalled}, std::chrono::milliseconds(0), /*holdAfter=*/true);
    const CliRun run =
        RunCliSignalledWhen(AtDaemon(daemon.address(), {"--timeout", "0", "account", "status", "-f", "X"}), SIGTERM,
                            [&] { return !daemon.requestLines().empty(); });
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(ProcessesNaming(daemon.address()).empty());
}

}  // namespace
