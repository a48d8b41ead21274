#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ClosedPort.h"
#include "RawStandIn.h"
#include "RunCli.h"

// --detailed-exit: how each way a run can end shows in its exit code, from a
// daemon that answers, refuses, drops the lookup, drops the action, or is not
// there; without the option the codes stay 0 and 1.

namespace {

using Args = std::vector<std::string>;
using Responses = std::vector<RawStandIn::Response>;

const std::string kLookup =
    R"({"result":{"success":true,"message":""},"payload":"U3RhdGU6IFBhaWQ=","deal":{"date":"2020-01-01 12:00:00 UTC"}})";
const std::string kUnpaid = R"({"result":{"success":true,"message":""},"payload":"U3RhdGU6IFdhaXRpbmc="})";
const std::string kDone = R"({"result":{"success":true,"message":"done"},"payload":""})";
const std::string kRefused = R"({"result":{"success":false,"message":"no"},"payload":""})";
const std::string kNoDeal = R"({"result":{"success":false,"message":""}})";
// A connection closed before any answer: the request reached the daemon.
const RawStandIn::Response kDropped = std::string();

const Args kCreate = {"deal", "create", "-a", "shop", "-s", "1Seller", "-g", "1"};
const Args kComplete = {"deal", "complete", "X"};

struct ExitCase {
    const char* name;
    Args args;
    std::optional<Responses> daemon;  // nothing: no daemon on the address
    int detailed;                     // with --detailed-exit
    int plain;                        // without it
    std::string err = {};             // where standard error says more: how it begins
};

const ExitCase kCases[] = {
    {"a lookup answered", {"deal", "status", "X"}, Responses{HttpResponse(kLookup)}, 0, 0},
    {"paid", {"deal", "status", "-i", "X"}, Responses{HttpResponse(kLookup)}, 0, 0},
    {"not paid", {"deal", "status", "-i", "X"}, Responses{HttpResponse(kUnpaid)}, 1, 1},
    {"an action done", kComplete, Responses{HttpResponse(kLookup), HttpResponse(kDone)}, 0, 0},
    {"an action refused", kComplete, Responses{HttpResponse(kLookup), HttpResponse(kRefused)}, 1, 0},
    {"a create refused", kCreate, Responses{HttpResponse(kRefused)}, 1, 0},
    {"no deal found", kComplete, Responses{HttpResponse(kNoDeal)}, 1, 1},
    {"the line refused", {"deal", "complete", "50", "X"}, Responses{HttpResponse(kLookup)}, 2, 1},
    {"a refund refused", {"deal", "complete", "-r", "1OO", "X"}, Responses{HttpResponse(kLookup)}, 2, 1},
    {"the lookup dropped", kComplete, Responses{kDropped}, 3, 1, "velk-cli: no reply from "},
    {"the lookup unreadable", kComplete, Responses{HttpResponse("<html>")}, 3, 1, "velk-cli: the reply from "},
    {"no daemon", kComplete, std::nullopt, 3, 1, "velk-cli: no reply from "},
    {"a create to no daemon", kCreate, std::nullopt, 3, 1, "velk-cli: no reply from "},
    {"the action dropped", kComplete, Responses{HttpResponse(kLookup), kDropped}, 4, 1, "velk-cli: no reply from "},
    {"the action unreadable", kComplete, Responses{HttpResponse(kLookup), HttpResponse("<html>")}, 4, 1,
     "velk-cli: the reply from "},
    {"the create dropped", kCreate, Responses{kDropped}, 4, 1, "velk-cli: no reply from "},
    {"help", {"deal", "status", "--help"}, std::nullopt, 0, 0},
};

TEST(DetailedExit, EachEndingHasItsCode) {
    for (const ExitCase& c : kCases)
        for (const bool detailed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (detailed ? " --detailed-exit" : ""));
            std::optional<RawStandIn> daemon;
            if (c.daemon) daemon.emplace(*c.daemon);
            const std::string address = daemon ? daemon->address() : ClosedAddress();
            Args args = c.args;
            if (detailed) args.insert(args.begin(), "--detailed-exit");
            const CliRun run = RunCli(AtDaemon(address, args));
            EXPECT_EQ(run.code, detailed ? c.detailed : c.plain) << run.out << run.err;
            EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
            if (c.err.empty()) { EXPECT_EQ(run.err, ""); }
        }
}

// A change that got no readable reply says how to look whether it was done;
// a lookup that got none, or a change that never reached the daemon, does not.
TEST(DetailedExit, AChangeWithoutAReadableReplySaysItMayHaveBeenDone) {
    struct Case {
        Args args;
        std::optional<Responses> daemon;
        std::string check;  // after "check with velk-cli --address ADDRESS "; "" for none
    };
    const Case cases[] = {
        {kCreate, Responses{kDropped}, "account status 1Seller"},
        {kCreate, Responses{HttpResponse("<html>")}, "account status 1Seller"},
        {{"account", "update", "-d", "D", "-s", "S", "-u", "u", "1Abc"}, Responses{kDropped}, "account status 1Abc"},
        {kComplete, Responses{HttpResponse(kLookup), HttpResponse("{\"result\":1e400}")}, "deal status X"},
        {kComplete, Responses{kDropped}, ""},
        {kCreate, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::optional<RawStandIn> daemon;
        if (c.daemon) daemon.emplace(*c.daemon);
        const std::string address = daemon ? daemon->address() : ClosedAddress();
        const CliRun run = RunCli(AtDaemon(address, c.args));
        const std::string said = "request was sent and may have been done: check with velk-cli --address " + address;
        if (c.check.empty()) {
            EXPECT_EQ(run.err.find(said), std::string::npos) << run.err;
        } else {
            EXPECT_NE(run.err.find(said + " " + c.check + "\n"), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.code, 1);
    }
}

}  // namespace
