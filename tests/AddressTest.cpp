// The daemon address is a host, host:port, or an http or https URL. What
// curl would read as more than that (an option, another protocol, a pattern
// of several URLs, a URL cut short) is refused before anything is sent.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "FakeCurl.h"
#include "RunAt.h"
#include "StandIn.h"

namespace {

// ":P" in an address stands for the stand-in's port.
struct AddressCase {
    std::string address;
    bool refused;
    std::string shown = "";  // how the refusal writes it, where not as given: its password hidden
};

const AddressCase kAddresses[] = {
    // What is read.
    {"127.0.0.1:P", false},
    {"localhost:P", false},
    {"http://127.0.0.1:P", false},
    {"HTTP://127.0.0.1:P", false},
    {"http://user:secret@127.0.0.1:P", false},
    {"[::1]:P", false},
    {"https://[::1]:P", false},
    {"[fe80::1%25lo]:P", false},
    {"127.0.0.1:P/", false},
    {"http://127.0.0.1:P///", false},
    {"127.0.0.1:65535", false},
    {"127.0.0.1", false},
    // No host, or a port that is not 1 to 65535 in digits.
    {"localhost:bar", true},
    {"127.0.0.1:0", true},
    {"127.0.0.1:65536", true},
    {"127.0.0.1:099999", true},
    {"127.0.0.1:", true},
    {"127.0.0.1:+80", true},
    {"127.0.0.1:P:P", true},
    {"http://u:p@127.0.0.1:bar", true, "http://u:***@127.0.0.1:bar"},
    // A query or a fragment would take every request path after it.
    {"http://127.0.0.1:P/dev/v1/deal/pay?", true},
    {"127.0.0.1:P#frag", true},
    {"127.0.0.2:P#@127.0.0.1:P", true},
    {"127.0.0.1:P/a?b=c", true},
    {"[::1]:x", true},
    {"[::1]x", true},
    {"::1", true},
    {":P", true},
    {"http://:P", true},
    {"/", true},
    // Options and other protocols.
    {"-K/etc/passwd", true},
    {"file:///etc/passwd#", true},
    {"FILE:///etc/passwd#", true},
    {"file:/etc/passwd", true},
    {"ftp://127.0.0.1:P", true},
    {"dict://127.0.0.1:P", true},
    {"gopher://127.0.0.1:P", true},
    {"https:/127.0.0.1:P", true},
    {"127.0.0.1:P/x://y", true},
    {"ftp.example.com:P", true},
    {"FTP.example.com", true},
    {"user@imap.example.com", true},
    // Patterns of several URLs.
    {"127.0.0.1:P/{a,b}", true},
    {"{127.0.0.1,localhost}:P", true},
    {"127.0.0.1:P/[1-2]", true},
    {"[1-2].example:P", true},
    {"http://127.0.0.1:P/[::1]", true},
    {"x[::1]:P", true},
    {"[::1:P", true},
    {"::1]:P", true},
    {"[::1]:P]", true},
    // White space and control characters.
    {" 127.0.0.1:P", true},
    {"127.0.0.1:P x", true},
    {"127.0.0.1:P\t", true},
    {"127.0.0.1:P\n", true},
    {"127.0.0.1:P\r", true},
    {"127.0.0.1:P\x7f", true},
    {"127.0.0.1:P\x1b", true},
    {"127.0.0.1:P\xc2\x85", true},
    {"127.0.0.1:P\x9b", true},
    {"127.0.0.1:P\xc2\xa0", true},
    {"127.0.0.1:P\xe2\x80\xa8", true},
    {"127.0.0.1:P\xe3\x80\x80", true},
};

std::string WithPort(const std::string& address, int port) {
    std::string text = address;
    const std::size_t at = text.find(":P");
    if (at != std::string::npos) text.replace(at + 1, 1, std::to_string(port));
    return text;
}

TEST(DaemonAddress, RefusedBeforeAnythingIsSent) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
    for (const AddressCase& c : kAddresses) {
        const std::string address = WithPort(c.address, daemon.port());
        SCOPED_TRACE(testing::PrintToString(address));
        const std::size_t before = daemon.requests().size();
        const CliRun run = RunCli(AtDaemon(address, {"--timeout", "5", "deal", "status", "X"}));
        const std::string refusal =
            "invalid daemon address: " + (c.shown.empty() ? address : WithPort(c.shown, daemon.port())) + "\n";
        if (c.refused) {
            EXPECT_EQ(run.out, refusal);
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(daemon.requests().size(), before);
        } else {
            EXPECT_NE(run.out, refusal);
        }
    }
}

// Those accepted that reach the stand-in are answered.
TEST(DaemonAddress, AnHttpUrlReachesTheDaemon) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
    for (const char* address : {"127.0.0.1:P", "localhost:P", "HTTP://127.0.0.1:P", "http://u:p@127.0.0.1:P",
                                "127.0.0.1:P/", "http://127.0.0.1:P//"}) {
        SCOPED_TRACE(address);
        const CliRun run = RunAt(WithPort(address, daemon.port()), {"deal", "status", "X"});
        EXPECT_EQ(run.out, "Paid\n\n");
        EXPECT_EQ(daemon.requests().back().path, kLookup);
    }
}

// A reply that a deal lookup, the paid test and an action all read.
std::string PaidDeal() {
    return R"({"result":{"success":true,"message":""},"payload":")" + Base64("Paid") +
           R"(","deal":{"date":"2020-01-01 12:00:00 UTC"}})";
}

// A shop's script sets VELK_ADDRESS once; --address still wins.
TEST(DaemonAddress, VelkAddressNamesTheDaemonUnlessTheLineDoes) {
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{PaidDeal()});
    for (const char* path : {kCreate, kComplete}) daemon.script(path, StandIn::Reply{Envelope(true, "done", "")});
    const EnvChanges env{{"VELK_ADDRESS", daemon.address() + "/"}};
    const CliRun created = RunCli({"deal", "create", "-a", "shop", "-s", "1S", "-c", "1C", "-t", "T", "-g", "1"}, env);
    EXPECT_EQ(created.out.rfind("success: true\n", 0), 0u) << created.out;
    const CliRun paid = RunCli({"deal", "status", "-i", "X"}, env);
    EXPECT_EQ(paid.out, "Paid\n\n");
    EXPECT_EQ(paid.code, 0);
    const CliRun completed = RunCli({"deal", "complete", "-r", "0", "X"}, env);
    EXPECT_EQ(completed.out, "success: true\nmessage: \"done\"\n\n");
    std::vector<std::string> paths;
    for (const StandIn::Request& request : daemon.requests()) paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{kCreate, kLookup, kLookup, kComplete}));

    StandIn other;
    other.script(kLookup, StandIn::Reply{PaidDeal()});
    for (const std::string& variable : {daemon.address(), std::string("host:bar")}) {
        const CliRun run = RunCli({"--address", other.address(), "deal", "status", "X"}, {{"VELK_ADDRESS", variable}});
        EXPECT_EQ(run.out, "Paid\n\n");
    }
    EXPECT_EQ(other.requests().size(), 2u);
    EXPECT_EQ(daemon.requests().size(), 4u);
}

TEST(DaemonAddress, ARefusedVelkAddressSaysSo) {
    for (const bool json : {false, true}) {
        Args args{"deal", "status", "X"};
        if (json) args.insert(args.begin(), "--json");
        const CliRun run = RunCli(args, {{"VELK_ADDRESS", "host:bar"}});
        const std::string line = "invalid daemon address: host:bar (from VELK_ADDRESS)";
        EXPECT_EQ(run.out, json ? "{\"error\":\"" + line + "\"}\n" : line + "\n");
        EXPECT_EQ(run.code, 1);
    }
    const CliRun given = RunCli({"--address", "host:bar", "deal", "status", "X"}, {{"VELK_ADDRESS", "127.0.0.1:1"}});
    EXPECT_EQ(given.out, "invalid daemon address: host:bar\n");
}

// A query in the variable would send the lookup to another endpoint: the
// address is refused, and the daemon hears nothing.
TEST(DaemonAddress, AQueryFromVelkAddressIsRefused) {
    StandIn daemon;
    const std::string address = "http://" + daemon.address() + "/dev/v1/deal/pay?";
    const CliRun run = RunCli({"deal", "status", "X"}, {{"VELK_ADDRESS", address}});
    EXPECT_EQ(run.out, "invalid daemon address: " + address + " (from VELK_ADDRESS)\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(daemon.requests().empty());
}

// The client's own lines never show a password of the address; the debug
// block's "command:" line is the line as typed.
TEST(DaemonAddress, APasswordIsHiddenInTheProgramsOwnLines) {
    const CliRun gone = RunCli({"--address", "user:s3cret@127.0.0.1:1", "deal", "status", "X"});
    EXPECT_EQ(gone.err, "velk-cli: no reply from user:***@127.0.0.1:1: could not connect\n");
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{"<html>"});
    const std::string address = "http://user:s3cret@" + daemon.address();
    const CliRun page = RunCli({"--address", address, "deal", "status", "X"});
    EXPECT_EQ(page.err, "velk-cli: the reply from http://user:***@" + daemon.address() + " is not JSON; it begins: <html>\n");
    const CliRun create = RunCli({"--address", "user:s3cret@127.0.0.1:1", "deal", "create", "-a", "a"});
    EXPECT_EQ(create.err.find("s3cret"), std::string::npos) << create.err;
}

// An empty VELK_ADDRESS, like an empty --address, keeps the default.
TEST(DaemonAddress, EmptyVelkAddressKeepsTheDefault) {
    const FakeCurl silent("printf '%s\\n' \"$@\" > \"$FAKE/args\"\n");
    EnvChanges env = silent.env();
    env["VELK_ADDRESS"] = "";
    RunCli({"account", "status", "X"}, env);
    EXPECT_EQ(silent.read("args"), "-s\n127.0.0.1:4999/api/v1/account/status?address=X\n");
}

}  // namespace
