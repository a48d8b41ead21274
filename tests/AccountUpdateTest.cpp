// account update: the url list, the reply half, then the real binary: its
// option messages, the three requests, help, debug, and failures.
#include "AccountUpdate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "Contexts.h"
#include "InputFile.h"

#include "AccountTestSupport.h"
#include "RunCliBounded.h"
#include "TempFolder.h"

namespace {

// The tests expect Russian help for this exact value; "ru_RU.utf8" still gets the English text.
const std::string kRu = "ru_RU.UTF-8";

// Each comma ends a piece, and what follows the last comma counts only if it is not empty. So
// "a,b," gives two pieces, "," gives one empty piece and ",,", two. Spaces are kept, as the pieces
// are not trimmed.
TEST(SplitUrls, CutsAtEveryCommaButATrailingOne) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"+https://a.example,-https://b.example", {"+https://a.example", "-https://b.example"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
        {",,", {"", ""}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"one", {"one"}},
        {" a , b ", {" a ", " b "}},
    };
    for (const auto& [urls, pieces] : cases) EXPECT_EQ(SplitUrls(urls), pieces) << urls;
}

// The exit code is 0 whenever a readable reply came, even with a false or absent flag, unlike
// account status, whose exit code follows the flag. The message is printed as a JSON string, so
// its quotes and line ends appear escaped; the payload is not printed.
TEST(AccountUpdateReply, PrintsFlagAndMessageAsJsonAndExitsZero) {
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {Envelope(true, "updated", "<pre>done</pre>"), "success: true\nmessage: \"updated\"\n\n", 0},
        {Envelope(false, "bad \"sig\"\nagain", ""), "success: false\nmessage: \"bad \\\"sig\\\"\\nagain\"\n\n", 0},
        {R"({"result":{"success":true,"message":"готово"}})", "success: true\nmessage: \"готово\"\n\n", 0},
        {"{}", "success: null\nmessage: null\n\n", 0},
        {"", kNoReply, 1},
    };
    for (const auto& [reply, text, code] : cases) {
        const Outcome out =
            OnTheRoad(reply, [](const std::string& r) { return Delivery(kPlain, "", r, AccountUpdateReply); });
        EXPECT_EQ(out.text, text) << reply;
        EXPECT_EQ(out.code, code) << reply;
    }
}

// An absent result is accepted above and prints nulls, but a result that is no object, or a
// payload that is no text, makes the reply unreadable.
TEST(AccountUpdateReply, RefusesAnythingButAnEnvelope) {
    for (const char* reply : {"nope", R"({"result":5})", R"({"result":{},"payload":7})", "[]"})
        ExpectInvalidReply([](const std::string& r) { return Delivery(kPlain, "", r, AccountUpdateReply); }, reply);
}

// One refused command line. The environment is there to show that these messages stay in English
// when LANG asks for Russian.
struct MessageCase {
    Args args;
    std::string message;
    EnvChanges env;
};

// Presence tests come first, then the values, then url over bitmessage over
// pgp; "-h" is no help switch here. A line without the account is refused
// before them, and so is an option without its value before the account.
TEST(AccountUpdateRun, OptionMessagesInTheirOrder) {
    // Two rows show presence before value: "-d" with an empty value but no -s reports the missing
    // signature, and once -s is there the same empty date is reported. An empty url is refused
    // even beside a usable -p and -b, because the choice among the three falls on presence, not on
    // content.
    const MessageCase cases[] = {
        {{"account", "update", "X"}, "option -d | --date required", {}},
        {{"account", "update", "-h", "X"}, "option -d | --date required", {}},
        {{"account", "update", "-h", "X"}, "option -d | --date required", {{"LANG", kRu}}},
        {{"account", "update", "-h"}, "missing bitcoin address (it comes last: velk-cli account update [options] ADDRESS)", {}},
        {{"account", "update", "-u", "u", "-d"}, "missing bitcoin address (it comes last: velk-cli account update [options] ADDRESS)", {}},
        {{"account", "update", "-d", "", "-u", "u", "X"}, "option -s | --signature required", {}},
        {{"account", "update", "--date", "D", "-s", "S", "X"},
         "one of this parameter required: -p | --pgp, -u| --url, -b| --bitmessage",
         {}},
        {{"account", "update", "-s", "S", "-u", "u", "-d", "", "X"}, "data cold't be empty", {}},
        {{"account", "update", "-d", "", "-s", "S", "-u", "u", "X"}, "data cold't be empty", {}},
        {{"account", "update", "-d", "D", "--signature", "", "-b", "B", "X"}, "signature cold't be empty", {}},
        {{"account", "update", "-d", "D", "-s", "S", "-p", "K", "-b", "B", "-u", "", "X"}, "url cold't be empty", {}},
        {{"account", "update", "-d", "D", "-s", "S", "-p", "K", "-b", "", "X"}, "bitmessage cold't be empty", {}},
        {{"account", "update", "-d", "D", "-s", "S", "--pgp", "", "X"}, "pgp cold't be empty", {}},
    };
    // One daemon serves all rows, since none may reach it; the check after the loop covers every
    // run at once.
    StandIn daemon;
    for (const auto& c : cases) {
        const CliRun run = RunAt(daemon.address(), c.args, c.env);
        EXPECT_EQ(run.out, c.message + "\n");
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_TRUE(daemon.requests().empty());
}

// The body is compared as text, so the order of its members counts as well as their values.
struct RequestCase {
    Args args;
    std::string body;
};

// The members come as address, date, the one change, then sign. When several changes are given one
// is sent: url before bitmessage before pgp, so the second row drops both -b and -p. Its "a," also
// shows the trailing comma vanish, leaving ["a"].
TEST(AccountUpdateRun, SendsOneRequestWithItsMembersInOrder) {
    const RequestCase cases[] = {
        {{"account", "update", "-d", "2020-01-01", "-s", "SIG+/=", "-u", "+https://a.example,-https://b.example",
          "1Abc"},
         R"({"address":"1Abc","date":"2020-01-01","url":["+https://a.example","-https://b.example"],"sign":"SIG+/="})"},
        {{"account", "update", "-b", "BM-x", "-p", "K", "--url", "a,", "-d", "D", "-s", "S", "1Abc"},
         R"({"address":"1Abc","date":"D","url":["a"],"sign":"S"})"},
        {{"account", "update", "-p", "K", "--bitmessage", "BM-2cMA", "-d", "D", "-s", "S", "1Abc"},
         R"({"address":"1Abc","date":"D","bitmessage":["BM-2cMA"],"sign":"S"})"},
        {{"account", "update", "-d", "D", "-s", "S", "-p",
          "-----BEGIN PGP PUBLIC KEY BLOCK-----\nComment: ключ\n\nmQINBF\n-----END PGP PUBLIC KEY BLOCK-----", "1Абв"},
         R"({"address":"1Абв","date":"D","pgp":"-----BEGIN PGP PUBLIC KEY BLOCK-----\nComment: ключ\n\nmQINBF\n)"
         R"(-----END PGP PUBLIC KEY BLOCK-----","sign":"S"})"},
        // The long spelling wins wherever it stands, unless it has no value.
        {{"account", "update", "--date", "2020-01-02", "-d", "2020-01-01", "-s", "S1", "--signature", "S2", "-u", "a",
          "--url", "b", "1Abc"},
         R"({"address":"1Abc","date":"2020-01-02","url":["b"],"sign":"S2"})"},
    };
    for (const auto& c : cases) {
        StandIn daemon;
        daemon.script(kUpdatePath, Body(Envelope(true, "ok", "<pre>done</pre>")));
        const CliRun run = RunAt(daemon.address(), c.args);
        // The list must equal this single entry, so a repeated request or one to another path
        // fails here too.
        EXPECT_EQ(SeenAll(daemon), std::vector<std::string>{"POST /api/v1/client/update [application/json] " + c.body});
        EXPECT_EQ(run.out, "success: true\nmessage: \"ok\"\n\n");
        EXPECT_EQ(run.code, 0);
    }
}

// The lines are faulty on purpose: an empty date, -u with no value after it, no account at all.
// Help must be printed before any of that is checked, and with exit code 0.
TEST(AccountUpdateRun, HelpWinsOverEveryOtherOption) {
    const std::vector<std::pair<Args, EnvChanges>> cases = {
        {{"account", "update", "--help"}, {}},
        {{"account", "update", "-d", "", "--help", "-u"}, {}},
        {{"update", "--help", "account", "-d", "D", "-s", "S", "-p", "K"}, {{"LANG", kRu}}},
        {{"account", "update", "--help"}, {{"LANG", "ru_RU.utf8"}}},
    };
    StandIn daemon;
    for (const auto& [args, env] : cases) {
        // Just the full locale name selects the Russian text, so the row with "ru_RU.utf8" expects
        // the English one.
        const bool russian = env.count("LANG") && env.at("LANG") == kRu;
        const CliRun run = RunAt(daemon.address(), args, env);
        EXPECT_EQ(run.out, ReadFixture(russian ? "help/AccountUpdateHelp.ru.txt" : "help/AccountUpdateHelp.en.txt"));
        EXPECT_EQ(run.code, 0);
    }
    EXPECT_TRUE(daemon.requests().empty());
}

// The block shows the two printed lines in place of the raw reply, and the
// cleaned payload.
TEST(AccountUpdateRun, DebugBlockShowsThePrintedLines) {
    StandIn daemon;
    daemon.script(kUpdatePath, Body(Envelope(false, "too late", "<pre>dated <i>2020-01-01</i></pre>")));
    const Args args = {"account", "update", "--debug", "-d", "D", "-s", "S", "-b", "BM", "1Abc"};
    // Serves twice: as the printed output, with one more line end after it, and as the reply
    // section of the block.
    const std::string lines = "success: false\nmessage: \"too late\"\n";
    const std::string url = "curl -s -X POST " + daemon.address() +
                            R"(/api/v1/client/update -H Content-Type: application/json -d )"
                            R"({"address":"1Abc","date":"D","bitmessage":["BM"],"sign":"S"})";
    const CliRun run = RunAt(daemon.address(), args);
    EXPECT_EQ(run.out,
              lines + "\n" + DebugText(AtDaemon(daemon.address(), args), true, url, lines, "dated 2020-01-01"));
    EXPECT_EQ(run.code, 0);
}

// --debug is on in each run, so the bare one-line output also shows that no block is printed after
// a failure.
TEST(AccountUpdateRun, NoReplyAndUnreadableReplies) {
    const Args args = {"account", "update", "--debug", "-d", "D", "-s", "S", "-u", "u", "1Abc"};
    EXPECT_EQ(RunAt(ClosedAddress(), args).out, kNoReply);
    StandIn daemon;
    // Three replies for one path, used up in order by the three runs below: first the empty body,
    // then a page that is no JSON, then an envelope whose payload is a list. The runs must keep
    // this order.
    daemon.script(kUpdatePath, {Body(""), Body("<html>busy</html>"), Body(R"({"result":{},"payload":[]})")});
    const CliRun silent = RunAt(daemon.address(), args);
    EXPECT_EQ(silent.out, kNoReply);
    EXPECT_EQ(silent.code, 1);
    ExpectInvalidRun(RunAt(daemon.address(), args));
    ExpectInvalidRun(RunAt(daemon.address(), args));
}

// The bad bytes sit in different places: the second url piece, the date and the account. 0xff is
// never valid UTF-8, 0xc3 lacks the byte that must follow it, and 0xe0 0x80 breaks off inside a
// three-byte sequence.
TEST(AccountUpdateRun, AValueThatIsNotUtf8IsNeverSent) {
    for (const Args& args : {Args{"account", "update", "-d", "D", "-s", "S", "-u", "a,\xff", "1Abc"},
                             Args{"account", "update", "-d", "D\xc3", "-s", "S", "-p", "K", "1Abc"},
                             Args{"account", "update", "-d", "D", "-s", "S", "-b", "B", "1\xe0\x80"}}) {
        StandIn daemon;
        ExpectUnsendable(RunAt(daemon.address(), args), daemon);
    }
}

// The key as it stands in the file, ending in a line end, which must reach the daemon and not be
// trimmed.
const std::string kKey = "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQINBF\n-----END PGP PUBLIC KEY BLOCK-----\n";
// The same key as the JSON body spells it: in a raw string each \n is a backslash and an n, not a
// line end.
const std::string kKeyJson = R"(-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQINBF\n-----END PGP PUBLIC KEY BLOCK-----\n)";

// One run with --pgp-file. Name labels the row in failure messages; an empty sent member means the
// run must be refused, which also decides the expected exit code.
struct PgpFileCase {
    const char* name;
    Args options;                      // before the account; "@" stands for the folder
    // Unset leaves the file out, while "" writes an empty one; the two end in different messages.
    std::optional<std::string> key;    // the bytes of @/key.asc, when written
    // Here too "" is not the same as unset: it gives the run an input that ends at once, which
    // counts as an empty key.
    std::optional<std::string> input;  // standard input
    std::string out;                   // "@" stands for the folder
    std::string sent;                  // the body's changed member; "": nothing sent
};

const std::string kOk = "success: true\nmessage: \"ok\"\n\n";

// The rows set the order of the checks. Using -p or --pgp with --pgp-file is refused even when a
// url would be sent, but a url beside --pgp-file alone wins without the file being opened, so a
// missing file does no harm. The size row is one byte over the limit, and in the UTF-8 row "key\n"
// fills bytes 0 to 3, so the bad byte is at index 4.
const PgpFileCase kPgpFiles[] = {
    {"a final line end is kept", {"--pgp-file", "@/key.asc"}, kKey, {}, kOk, R"("pgp":")" + kKeyJson + "\""},
    {"standard input, bytes unchanged",
     {"--pgp-file", "-"},
     {},
     "key\r\n\tline\n",
     kOk,
     R"("pgp":"key\r\n\tline\n")"},
    {"a missing file",
     {"--pgp-file", "@/missing.asc"},
     {},
     {},
     "cannot read @/missing.asc: No such file or directory\n",
     ""},
    {"a folder", {"--pgp-file", "@"}, {}, {}, "cannot read @: Is a directory\n", ""},
    {"an empty file", {"--pgp-file", "@/key.asc"}, "", {}, "pgp cold't be empty\n", ""},
    {"a file too large for a key",
     {"--pgp-file", "@/key.asc"},
     std::string(kMaxInputFileBytes + 1, 'k'),
     {},
     "cannot read @/key.asc: File too large\n",
     ""},
    {"empty standard input", {"--pgp-file", "-"}, {}, "", "pgp cold't be empty\n", ""},
    {"not UTF-8",
     {"--pgp-file", "@/key.asc"},
     "key\n\xff\n",
     {},
     "invalid text to send: invalid UTF-8 byte at index 4: 0xFF\n",
     ""},
    {"-p too", {"-p", "K", "--pgp-file", "@/key.asc"}, kKey, {}, "use either -p or --pgp-file\n", ""},
    {"--pgp too, whichever change is sent", {"-u", "u", "--pgp", "K", "--pgp-file", "@/key.asc"}, kKey, {},
     "use either -p or --pgp-file\n", ""},
    {"the url wins and the file is not read", {"-u", "u", "--pgp-file", "@/missing.asc"}, {}, {}, kOk,
     R"("url":["u"])"},
};

// Puts the folder's path in place of each "@". The search goes on behind the inserted path, so an
// "@" within the path is not replaced again: with "/tmp/x", "cannot read @/key.asc" is changed at
// index 12 and searched on from 18.
std::string InFolder(std::string text, const TempFolder& folder) {
    for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos; at += folder.path().size())
        text.replace(at, 1, folder.path());
    return text;
}

// Each row gets its own folder and daemon, so no key file or request is left over from the row
// before.
TEST(AccountUpdateRun, PgpKeyFromAFile) {
    for (const PgpFileCase& c : kPgpFiles) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        if (c.key) folder.write("key.asc", *c.key);
        StandIn daemon;
        daemon.script(kUpdatePath, Body(Envelope(true, "ok", "")));
        // The row's options go between these and the account, which must come last.
        Args args = {"account", "update", "-d", "D", "-s", "S"};
        for (const std::string& option : c.options) args.push_back(InFolder(option, folder));
        args.push_back("1Abc");
        RunSetup setup;
        setup.input = c.input;
        // The rows may need standard input, so the run takes a setup and the daemon's address is
        // added to the arguments here.
        const CliRun run = RunCliWith(setup, AtDaemon(daemon.address(), args));
        EXPECT_EQ(run.out, InFolder(c.out, folder));
        // In this table a refusal and exit code 1 go together, as do a sent body and 0.
        EXPECT_EQ(run.code, c.sent.empty() ? 1 : 0);
        // Refusals are expected on standard output, so the error stream stays empty in each row.
        EXPECT_EQ(run.err, "");
        if (c.sent.empty()) {
            EXPECT_TRUE(daemon.requests().empty());
        } else {
            // The row supplies just the changed member; it stands between date and sign, where the
            // command puts it.
            const std::string body = R"({"address":"1Abc","date":"D",)" + c.sent + R"(,"sign":"S"})";
            EXPECT_EQ(SeenAll(daemon), std::vector<std::string>{"POST /api/v1/client/update [application/json] " + body});
        }
    }
}

// A FIFO as the key file: its writer may come late or never.
struct KeyFifo {
    TempFolder folder;
    StandIn daemon;
    // Members are set up in the order they are declared, so folder must stay above path, which is
    // built from it.
    std::string path = folder.file("key.fifo");
    KeyFifo() {
        // Throws because GoogleTest's ASSERT macros cannot be used in a constructor; the test then
        // fails at once instead of running without a FIFO.
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        daemon.script(kUpdatePath, Body(Envelope(true, "ok", "")));
    }
    // The limit is a parameter, in seconds as text, because the tests need different ones: "1" to
    // run into it, "5" to stay well inside it and "0" for none.
    Args args(const std::string& timeout) const {
        return AtDaemon(daemon.address(), {"--timeout", timeout, "account", "update", "-d", "D", "-s", "S",
                                           "--pgp-file", path, "1Abc"});
    }
};

// The FIFO has no writer, so no data and no end of file can arrive, and the time limit has to end
// the wait. It covers reading the key, before any request is made.
TEST(AccountUpdateRun, AKeyFifoThatNobodyWritesWaitsAtMostTheTimeout) {
    KeyFifo fifo;
    const auto start = std::chrono::steady_clock::now();
    const CliRun run = RunCli(fifo.args("1"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.out, "cannot read " + fifo.path + ": no data within 1 s (--timeout)\n");
    EXPECT_EQ(run.code, 1);
    // The lower bound shows that the run really waited its second; the upper one leaves two
    // seconds for starting and ending the process on a slow machine.
    EXPECT_GE(took, std::chrono::seconds(1));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_TRUE(fifo.daemon.requests().empty());
}

TEST(AccountUpdateRun, AKeyFifoWrittenLateIsReadWhole) {
    KeyFifo fifo;
    // The writer needs a thread of its own, since RunCli below holds this one until the command
    // ends. The 300 ms give the command time to be waiting already when the writer arrives.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int fd = open(fifo.path.c_str(), O_WRONLY);  // waits for the reader
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, kKey.data(), kKey.size()), static_cast<ssize_t>(kKey.size()));
        // Closing gives the reader its end of file; while a writer holds the FIFO open, the reader
        // cannot know that the key is complete.
        close(fd);
    });
    const CliRun run = RunCli(fifo.args("5"));
    // Joined before the checks: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole program.
    writer.join();
    EXPECT_EQ(run.out, kOk);
    EXPECT_EQ(run.code, 0);
    // ASSERT and not EXPECT, because the next line reads the first request and there must be one.
    ASSERT_EQ(fifo.daemon.requests().size(), 1u);
    EXPECT_NE(fifo.daemon.requests()[0].body.find(R"("pgp":")" + kKeyJson + "\""), std::string::npos);
}

// With no limit, only a signal ends the wait for the writer, as it ends a run.
TEST(AccountUpdateRun, ASignalEndsTheWaitForTheKeyFifo) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        KeyFifo fifo;
        const auto start = std::chrono::steady_clock::now();
        // The condition turns true after 300 ms, by when the command should be waiting for the
        // FIFO, so that the signal meets the wait and not the start of the program.
        const CliRun run = RunCliSignalledWhen(fifo.args("0"), sig, [&] {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
        });
        // The process must be ended by the signal itself, not exit with a code of its own, so that
        // a calling shell sees the interruption.
        EXPECT_EQ(run.signal, sig);
        EXPECT_EQ(run.out, "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_TRUE(fifo.daemon.requests().empty());
    }
}

}  // namespace
