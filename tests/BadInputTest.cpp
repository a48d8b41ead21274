// Whatever the user types: texts reach the daemon as themselves or are
// refused before anything is sent; values in a URL are percent-encoded; a
// daemon address is one curl argument, never an option of curl's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "DaemonPaths.h"
#include "RunAt.h"
#include "StandIn.h"

namespace {

using nlohmann::json;

struct Text {
    const char* name;
    std::string value;
    bool sendable;  // valid UTF-8
};

const Text kTexts[] = {
    {"quotes", "say \"hi\" 'there'", true},
    {"backslashes", "a\\b\\\\c\\u0041", true},
    {"control characters", "tab\tline\nbell\x07\x1f end", true},
    {"non-ASCII UTF-8", "Привет ✓ 中文", true},
    {"invalid UTF-8", "ok \xff\xfe", false},
    {"cut-off UTF-8", "end \xd0", false},
};

// Where an option text goes: the command line with "@" for the text, the
// request that carries it and the member that holds it there.
struct Slot {
    std::vector<std::string> args;
    std::string path;
    std::string member;  // a JSON pointer into the body
};

const std::string kDealRecord =
    R"({"deal":{"date":"2020-01-01 12:00:00 UTC","payment":{"until":"2020-01-02 00:00:00 UTC"}}})";

const Slot kSlots[] = {
    {{"account", "update", "-d", "@", "-s", "S", "-u", "u", "1A"}, kUpdatePath, "/date"},
    {{"account", "update", "-d", "D", "-s", "@", "-u", "u", "1A"}, kUpdatePath, "/sign"},
    {{"account", "update", "-d", "D", "-s", "S", "-u", "@", "1A"}, kUpdatePath, "/url/0"},
    {{"account", "update", "-d", "D", "-s", "S", "-b", "@", "1A"}, kUpdatePath, "/bitmessage/0"},
    {{"account", "update", "-d", "D", "-s", "S", "-p", "@", "1A"}, kUpdatePath, "/pgp"},
    {{"account", "update", "-d", "D", "-s", "S", "-p", "P", "@"}, kUpdatePath, "/address"},
    {{"account", "status", "--info", "@"}, kProfilePath, "/code"},
    {{"account", "status", "--feedbacks", "@"}, kListPath, "/search/0/value"},
    {{"deal", "create", "-a", "@"}, kCreate, "/at"},
    {{"deal", "create", "-s", "@"}, kCreate, "/seller/address"},
    {{"deal", "create", "-c", "@"}, kCreate, "/customer/address"},
    {{"deal", "create", "-t", "@"}, kCreate, "/type"},
    {{"deal", "create", "-g", "@"}, kCreate, "/payment/sum"},
    {{"deal", "status", "@"}, kLookup, "/address"},
    {{"deal", "complete", "@"}, kLookup, "/address"},
    {{"deal", "cancel", "-m", "@", "-s", "S", "X"}, kCancel, "/feedback/comments"},
    {{"deal", "cancel", "-m", "M", "-s", "@", "X"}, kCancel, "/seller/signature"},
    {{"deal", "negative", "-m", "@", "-s", "S", "X"}, kFeedback, "/feedback/comments"},
    {{"deal", "negative", "-m", "M", "-s", "@", "X"}, kFeedback, "/customer/signature"},
};

std::vector<std::string> With(std::vector<std::string> args, const std::string& text) {
    for (auto& arg : args)
        if (arg == "@") arg = text;
    return args;
}

// A daemon that answers every path the commands use.
void ScriptAll(StandIn& daemon) {
    const std::string answer = Envelope(true, "ok", "<pre>ok</pre>");
    for (const char* path : {kUpdatePath, kCreate, kCancel, kFeedback, kComplete, kStatusPath})
        daemon.script(path, StandIn::Reply{answer});
    daemon.script(kProfilePath, StandIn::Reply{"{}"});
    daemon.script(kListPath, StandIn::Reply{"[]"});
    daemon.script(kLookup, StandIn::Reply{kDealRecord});
}

TEST(BadInput, OptionTextsReachTheBodyAsThemselvesOrNothingIsSent) {
    for (const Slot& slot : kSlots) {
        for (const Text& text : kTexts) {
            SCOPED_TRACE(slot.args[1] + " " + slot.member + ": " + text.name);
            StandIn daemon;
            ScriptAll(daemon);
            const CliRun run = RunAt(daemon.address(), With(slot.args, text.value));
            if (!text.sendable) {
                EXPECT_EQ(run.out.rfind("invalid text to send: ", 0), 0u) << run.out;
                EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
                EXPECT_EQ(run.code, 1);
                EXPECT_TRUE(daemon.requests().empty());
                continue;
            }
            bool found = false;
            for (const auto& request : daemon.requests()) {
                if (request.path != slot.path) continue;
                found = true;
                EXPECT_EQ(json::parse(request.body).at(json::json_pointer(slot.member)), text.value);
            }
            EXPECT_TRUE(found);
        }
    }
}

TEST(BadInput, TheAccountStatusAddressArrivesPercentEncoded) {
    const struct {
        std::string address, query;
    } cases[] = {
        {"a&b=c", "address=a%26b%3Dc"}, {"x#y", "address=x%23y"},
        {"p?q", "address=p%3Fq"},       {"a b", "address=a%20b"},
        {"a/b", "address=a%2Fb"},       {"-lead", "address=-lead"},
        {"Ё", "address=%D0%81"},        {"1BoatSLRHtKNngkdXEeobR", "address=1BoatSLRHtKNngkdXEeobR"},
    };
    for (const auto& c : cases) {
        StandIn daemon;
        ScriptAll(daemon);
        const CliRun run = RunCli({"--address", daemon.address(), "account", "status", c.address});
        EXPECT_EQ(run.out, "ok\n") << c.address;
        const auto requests = daemon.requests();
        ASSERT_EQ(requests.size(), 1u) << c.address;
        EXPECT_EQ(requests[0].path, kStatusPath);
        EXPECT_EQ(requests[0].query, c.query);
    }
}

// Runs in a directory of its own, to see that curl writes no file.
class InEmptyDirectory : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("velk-badinput-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    bool Empty() const { return std::filesystem::is_empty(dir); }
    std::filesystem::path dir, previous;
};

const std::vector<std::vector<std::string>> kCommandsWithAddress = {
    {"account", "status", "1A"},
    {"account", "update", "-d", "D", "-s", "S", "-p", "P", "1A"},
    {"deal", "status", "X"},
    {"deal", "negative", "-m", "M", "-s", "S", "X"},
};

TEST_F(InEmptyDirectory, AnAddressThatLooksLikeAnOptionIsRefused) {
    for (const std::string address : {"-owritten", "--output=written", "-"}) {
        for (const auto& command : kCommandsWithAddress) {
            const CliRun run = RunCli(AtDaemon(address, command));
            EXPECT_EQ(run.out, "invalid daemon address: " + address + "\n") << command[1];
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_TRUE(Empty());
}

TEST_F(InEmptyDirectory, OtherAddressesReachCurlAsOneArgument) {
    StandIn daemon;
    ScriptAll(daemon);
    const std::string base = daemon.address();
    for (const std::string& address : {base + " -o written", base + "/x?y=1&z=2#frag", base + "/$(touch written)",
                                       base + "\n-o written", base + "/a;touch written"}) {
        for (const auto& command : kCommandsWithAddress) {
            const std::size_t before = daemon.requests().size();
            const CliRun run = RunAt(address, command);
            EXPECT_TRUE(run.code == 0 || run.code == 1) << run.out;
            // One request at most: the lookup of negative feedback goes to the same address.
            const std::size_t most = command[1] == "negative" ? 2 : 1;
            EXPECT_LE(daemon.requests().size() - before, most) << address;
        }
    }
    EXPECT_TRUE(Empty());
}

}  // namespace
