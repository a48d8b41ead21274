// On a terminal, a daemon cannot move the cursor, retitle the window or fake
// output: every control character but line end and tab is written as one
// "?". Through a pipe the same bytes pass unchanged.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "StandIn.h"
#include "Terminal.h"

namespace {

// ESC sequences (title, clear screen), BEL, CR, DEL, NUL, C1 CSI and NEL
// in UTF-8; beside them tab, letters, a no-break space and a byte that is
// not UTF-8, all of which stay.
const std::string kPayload = std::string("a\x1b]0;title\x07") + "b\x1b[2Jc\rd\x7f" + std::string(1, '\0') +
                             "e\xc2\x9b"
                             "1m\xc2\x85"
                             "f\tПривет ✓\xc2\xa0\xff\n";
const std::string kShown = std::string("a?]0;title?") + "b?[2Jc?d??" + "e?1m?f\tПривет ✓\xc2\xa0\xff\n";

struct Case {
    const char* name;
    Args args;  // after the daemon address
    std::string onTerminal, onPipe;
    int code;
};

const Case kCases[] = {
    {"payload", {"deal", "status", "X"}, kShown + "\n\n", kPayload + "\n\n", 0},
    {"refusal naming the user's text",
     {"--timeout", "\x1b[2J\r"},
     "invalid timeout value: ?[2J?\n",
     "invalid timeout value: \x1b[2J\r\n",
     1},
};

TEST(Terminal, ControlCharactersShowAsQuestionMarks) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StandIn daemon;
        daemon.script(kLookup, StandIn::Reply{Envelope(true, "", kPayload)});
        const Args args = AtDaemon(daemon.address(), c.args);
        const CliRun terminal = RunCliOutputTo(OutputTo::Terminal, args);
        EXPECT_EQ(terminal.out, c.onTerminal);
        EXPECT_EQ(terminal.code, c.code);
        const CliRun pipe = RunCli(args);
        EXPECT_EQ(pipe.out, c.onPipe);
        EXPECT_EQ(pipe.code, c.code);
    }
}

// Bytes that would pass for something else on a terminal: an 8-bit control,
// or text shown in another order than it stands.
struct ByteCase {
    const char* name;
    std::string bytes;
    std::string shown;  // on a terminal
};

const std::string kKept = "\xc4\x80 \xd0\x9f \xe2\x82\xac \xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xc2\xa0";

const ByteCase kBytes[] = {
    {"CSI as a byte that is not UTF-8", "a\x9b""31mb", "a?31mb"},
    {"the ends of that range", "\x80|\x9f", "?|?"},
    {"bytes past it stay", "\xa0|\xff|\xc3", "\xa0|\xff|\xc3"},
    {"embeddings and overrides", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae", "?????"},
    {"isolates", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????"},
    {"line and paragraph separators", "a\xe2\x80\xa8""b\xe2\x80\xa9""c", "a?b?c"},
    {"a reversed word", "paid: \xe2\x80\xae""on\xe2\x80\xac", "paid: ?on?"},
    // 0x80..0x9F as continuation bytes, and the neighbours of the ranges.
    {"their neighbours stay", kKept, kKept},
};

TEST(Terminal, EightBitControlsAndReorderingShowAsQuestionMarks) {
    for (const ByteCase& c : kBytes) {
        SCOPED_TRACE(c.name);
        StandIn daemon;
        daemon.script(kLookup, StandIn::Reply{Envelope(true, "", c.bytes)});
        const Args args = AtDaemon(daemon.address(), {"deal", "status", "X"});
        EXPECT_EQ(RunCliOutputTo(OutputTo::Terminal, args).out, c.shown + "\n\n");
        EXPECT_EQ(RunCli(args).out, c.bytes + "\n\n");
    }
}

// A large text goes out in pieces of at most 64 KiB, the same bytes in all.
TEST(Terminal, LargeTextsInPieces) {
    std::string text;
    while (text.size() < 300000) text += "word \x1b[2J \xe2\x80\xae \xd0\x9f ";
    std::string joined;
    std::size_t pieces = 0;
    ForTerminalInPieces(text, [&](const std::string& piece) {
        EXPECT_LE(piece.size(), std::size_t{1} << 16);
        joined += piece;
        return ++pieces < 3;
    });
    EXPECT_EQ(pieces, 3u);  // no piece after a refused one
    EXPECT_EQ(joined, ForTerminal(text).substr(0, joined.size()));
    EXPECT_EQ(ForTerminal(text).find('\x1b'), std::string::npos);
}

}  // namespace
