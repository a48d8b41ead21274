// A mistyped option never runs a command without it: the money actions and
// the paid test refuse what they do not know, and name the spelling meant.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunAt.h"
#include "StandIn.h"
#include "Suggest.h"
#include "WillingDaemon.h"

namespace {

// A daemon that would complete, cancel or show any deal.
using Willing = WillingDaemon;

// The expected line is held without its line end, because the test wraps it either as plain text
// or as a JSON error.
struct Mistyped {
    Args args;
    std::string line;
};

// Ends the refusal when no spelling is suggested, as for "-R", although that is one edit from
// "-r".
const std::string kSeeComplete = " (see velk-cli deal complete --help)";

const Mistyped kMistyped[] = {
    {{"deal", "complete", "--refunds", "50", "X"}, "unknown option: --refunds (did you mean --refund?)"},
    {{"deal", "complete", "-R", "50", "X"}, "unknown option: -R" + kSeeComplete},
    {{"deal", "complete", "-refund", "50", "X"}, "unknown option: -refund (did you mean --refund?)"},
    {{"deal", "complete", "--REFUND=50", "X"}, "unknown option: --REFUND=50" + kSeeComplete},
    {{"deal", "complete", "\u2014refund=50", "X"}, "unknown option: \u2014refund=50" + kSeeComplete},
    {{"deal", "complete", "\u2014refund", "50", "X"}, "unknown option: \u2014refund (did you mean --refund?)"},
    {{"deal", "complete", "\u2013r", "50", "X"}, "unknown option: \u2013r" + kSeeComplete},
    {{"deal", "status", "--is-payd", "X"}, "unknown option: --is-payd (did you mean --is-paid?)"},
    {{"account", "status", "--inf", "1Abc"}, "unknown option: --inf (did you mean --info?)"},
    {{"deal", "cancel", "--sign", "S", "X"}, "unknown option: --sign (see velk-cli deal cancel --help)"},
    // The first one, after the value of an option that takes one.
    {{"deal", "complete", "-r", "5", "--Debug", "--bogus", "X"}, "unknown option: --Debug" + kSeeComplete},
    // Before the timeout value is read.
    {{"deal", "complete", "-x", "--timeout", "y", "X"}, "unknown option: -x" + kSeeComplete},
};

TEST(UnknownOption, IsRefusedAndNothingIsSent) {
    for (const Mistyped& c : kMistyped)
        for (const bool json : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(c.args));
            Willing stand;
            Args args = c.args;
            if (json) args.insert(args.begin(), "--json");
            const CliRun run = RunAt(stand.daemon.address(), args);
            // The line is put into the JSON text unescaped, so a new row must hold no quote or
            // backslash; the long dashes are expected as plain UTF-8.
            EXPECT_EQ(run.out, json ? "{\"error\":\"" + c.line + "\"}\n" : c.line + "\n");
            EXPECT_EQ(run.code, 1);
            // Not even the lookup that precedes an action may have gone out.
            EXPECT_TRUE(stand.daemon.requests().empty());
        }
}

// The count is exact: 2 for a cancel, which looks the deal up first, 1 for a status, 0 where the
// version or help ends the run.
struct Accepted {
    Args args;
    std::size_t requests;
};

// Values, the last token, numbers and lone dashes are no options (the
// numbers and dashes before the deal are stray words, refused as such); the
// version and the global help do not look at the rest.
const Accepted kAccepted[] = {
    {{"deal", "cancel", "-m", "--refunds", "-s", "--x", "X"}, 2},
    {{"deal", "status", "-R"}, 1},
    {{"deal", "status", "-5", "-0.5", "-", "--", "X"}, 0},
    {{"account", "status", "-h", "1Abc"}, 1},
    {{"account", "status", "-f", "-x", "1Abc"}, 1},
    {{"--address", "-x", "--version", "deal", "complete", "--bogus", "X"}, 0},
    {{"--bogus"}, 0},
    {{"deal", "--bogus"}, 0},
};

TEST(UnknownOption, OnlyOptionLikeTokensOfTheChosenCommand) {
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Willing stand;
        const CliRun run = RunCli(AtDaemon(stand.daemon.address(), c.args));
        // Both streams are searched, as these rows differ in what they print; the request count
        // then shows that the command really ran.
        EXPECT_EQ(run.out.find("unknown option"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
        EXPECT_EQ(stand.daemon.requests().size(), c.requests);
    }
}

TEST(Suggest, EditsCountCharactersAndCase) {
    const std::tuple<std::string, std::string, std::size_t> cases[] = {
        {"--refunds", "--refund", 1},  {"-R", "-r", 1},   {"\u2014refund", "--refund", 2}, {"", "-r", 2},
        {"--is-payd", "--is-paid", 1}, {"abc", "abc", 0}, {"\xff\xfe", "ab", 2},
    };
    for (const auto& [a, b, distance] : cases) {
        EXPECT_EQ(EditDistance(a, b), distance) << a << " " << b;
        EXPECT_EQ(EditDistance(b, a), distance) << b << " " << a;
    }
    // "-R" is one edit from "-r" and from "-p" alike, so neither may be named; "--refnd" lacks a
    // single letter of "--refund".
    EXPECT_EQ(OnlyNear("-R", {"-r", "-p", "--refund"}), std::nullopt);
    EXPECT_EQ(OnlyNear("--refnd", {"-r", "-p", "--refund"}), "--refund");
    EXPECT_EQ(OnlyNear("--zzzz", {"-r", "--refund"}), std::nullopt);
}

}  // namespace
