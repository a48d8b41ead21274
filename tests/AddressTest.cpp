// The daemon address is a host, host:port, or an http or https URL. What
// curl would read as more than that (an option, another protocol, a pattern
// of several URLs, a URL cut short) is refused before anything is sent.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunAt.h"
#include "StandIn.h"

namespace {

// ":P" in an address stands for the stand-in's port.
struct AddressCase {
    std::string address;
    bool refused;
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
        const std::string refusal = "invalid daemon address: " + address + "\n";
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
    for (const char* address : {"127.0.0.1:P", "localhost:P", "HTTP://127.0.0.1:P", "http://u:p@127.0.0.1:P"}) {
        SCOPED_TRACE(address);
        const CliRun run = RunAt(WithPort(address, daemon.port()), {"deal", "status", "X"});
        EXPECT_EQ(run.out, "Paid\n\n");
    }
}

}  // namespace
