// A reply that is not JSON: standard output and the exit code say so as
// ever, and standard error shows how the reply begins, so that a user can
// tell a web server or a proxy from the daemon.
#include "NotJson.h"

#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "StandIn.h"

namespace {

// The UTF-8 bytes of the ellipsis, U+2026, expected wherever the shown beginning was cut short.
const std::string kMore = "\xe2\x80\xa6";
const std::string kNotJson = "Invalid response from the server: not JSON\n";

TEST(ReplyBeginning, SixtyCharactersOnOneRow) {
    // The limit counts characters, not bytes: after 59 x's the first two-byte letter is the
    // sixtieth and stays whole, and the second gives way to the ellipsis. A stray byte such as
    // \xff counts as one character and passes through unchanged. Each control character becomes
    // one "?", so "\r\n" gives two, and the three bytes of U+202E, which reverses the direction of
    // text, give one. The last literal is split because "b" is a hex digit and would otherwise
    // extend the \xae escape.
    const std::pair<std::string, std::string> cases[] = {
        {"<html>502</html>", "<html>502</html>"},
        {std::string(60, 'x'), std::string(60, 'x')},
        {std::string(61, 'x'), std::string(60, 'x') + kMore},
        {"a\r\nb\tc\x1b[2J\x7f", "a??b?c?[2J?"},
        {std::string(59, 'x') + "\xd0\x96\xd0\x96", std::string(59, 'x') + "\xd0\x96" + kMore},
        {std::string(59, 'x') + "\xff\xfe", std::string(59, 'x') + "\xff" + kMore},
        {"a\xe2\x80\xae" "b", "a?b"},
    };
    for (const auto& [reply, shown] : cases) EXPECT_EQ(ReplyBeginning(reply), shown) << reply;
}

struct RunCase {
    const char* name;
    Args args;  // after the daemon address
    std::string out;
};

// Built from kNotJson and kMore during static initialization, so it has to stay below them in this
// file.
const RunCase kRuns[] = {
    {"deal status", {"deal", "status", "X"}, kNotJson},
    {"the lookup of deal complete", {"deal", "complete", "X"}, kNotJson},
    {"account status", {"account", "status", "X"}, kNotJson},
    // "@" stands for the daemon's address.
    {"--json: the reason in its line", {"--json", "deal", "status", "X"},
     R"({"error":"Invalid response from the server: not JSON","reason":"the reply from @ is not JSON; it begins: )"
     R"(<html><head><title>Welcome</title></head>?<body>It works!</b)" + std::string(kMore) + "\"}\n"},
};

TEST(NotJson, StandardErrorShowsHowTheReplyBegins) {
    StandIn daemon;
    const std::string page = "<html><head><title>Welcome</title></head>\n<body>It works!</body></html>\n";
    for (const char* path : {kLookup, kStatusPath}) daemon.script(path, StandIn::Reply{page});
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.name);
        // With a proxy variable set, the request could go to the proxy, and the line on standard
        // error would end in words about it.
        const CliRun run = RunCli(AtDaemon(daemon.address(), c.args),
                                  {{"http_proxy", std::nullopt}, {"all_proxy", std::nullopt}, {"ALL_PROXY", std::nullopt}});
        std::string out = c.out;
        if (const std::size_t at = out.find('@'); at != std::string::npos) out.replace(at, 1, daemon.address());
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.code, 1);
        // The same line is expected with and without --json. The cut falls at sixty: 41 characters
        // up to "</head>", one "?" for the newline, then the 18 of "<body>It works!</b".
        EXPECT_EQ(run.err, "velk-cli: the reply from " + daemon.address() +
                               " is not JSON; it begins: <html><head><title>Welcome</title></head>?<body>It works!</b" +
                               kMore + "\n");
    }
}

// A reply that is JSON but for one thing says which, not "not JSON".
TEST(NotJson, AnUnreadableReplyNamesItsTrueCause) {
    // 1e400 is well-formed JSON, but a double ends near 1.8e308; the byte \xff occurs nowhere in
    // valid UTF-8. An object cut off midway is plainly "not JSON".
    const std::pair<std::string, std::string> cases[] = {
        {R"({"result":{"success":true},"payload":"","n":1e400})", "a number beyond the range of a double"},
        {R"({"result":{"success":true},"payload":"","n":-1e999})", "a number beyond the range of a double"},
        {"{\"result\":{\"success\":true},\"payload\":\"\xff\"}", "text that is not UTF-8"},
        {"<html>", "not JSON"},
        {R"({"result":)", "not JSON"},
    };
    StandIn daemon;
    for (const auto& [reply, cause] : cases)
        for (const bool json : {false, true}) {
            SCOPED_TRACE(reply + (json ? " --json" : ""));
            daemon.script(kLookup, StandIn::Reply{reply});
            Args args{"deal", "status", "X"};
            if (json) args.insert(args.begin(), "--json");
            const CliRun run = RunCli(AtDaemon(daemon.address(), args));
            const std::string line = "Invalid response from the server: " + cause;
            // A search from position 0 returns 0 only if the output starts with the text. With
            // --json the match stops at the quote that closes the error, which leaves the rest of
            // the object unchecked.
            EXPECT_EQ(run.out.rfind(json ? "{\"error\":\"" + line + "\"" : line + "\n", 0), 0u) << run.out;
            EXPECT_EQ(run.code, 1);
        }
}

}  // namespace
