// On a terminal, a daemon cannot move the cursor, retitle the window or fake
// output: every control character but line end and tab is written as one
// "?". Through a pipe the same bytes pass unchanged.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "StandIn.h"
#include "Terminal.h"
#include "Utf8.h"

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

const std::string kKept = "\xc4\x80 \xd0\x9f \xe2\x82\xac \xe2\x80\xa7\xe2\x80\xaf\xc2\xa0";

const ByteCase kBytes[] = {
    {"CSI as a byte that is not UTF-8", "a\x9b""31mb", "a?31mb"},
    {"the ends of that range", "\x80|\x9f", "?|?"},
    {"bytes past it stay", "\xa0|\xff|\xc3", "\xa0|\xff|\xc3"},
    {"embeddings and overrides", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae", "?????"},
    {"isolates", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????"},
    {"line and paragraph separators", "a\xe2\x80\xa8""b\xe2\x80\xa9""c", "a?b?c"},
    // Past the isolates: one not assigned yet and one deprecated format control.
    {"invisible past the isolates", "\xe2\x81\xa5\xe2\x81\xaa", "??"},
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

// Code points that show nothing themselves, each between letters, beside
// their neighbours that do show; emoji keep their joiners and variation
// selectors.
struct CodePointCase {
    const char* name;
    std::vector<std::uint32_t> codePoints;
    bool hidden;  // each one shows as "?" on a terminal
};

const CodePointCase kCodePoints[] = {
    {"zero-width space, its neighbours kept", {0x200B}, true},
    {"left-to-right and right-to-left marks", {0x200E, 0x200F}, true},
    {"Arabic letter mark", {0x061C}, true},
    {"word joiner", {0x2060}, true},
    {"byte order mark", {0xFEFF}, true},
    {"soft hyphen", {0x00AD}, true},
    {"tags", {0xE0000, 0xE0001, 0xE0020, 0xE0041, 0xE007F}, true},
    {"ignorable past the tags", {0xE0080, 0xE0FFF}, true},
    {"Hangul fillers", {0x115F, 0x1160, 0x3164, 0xFFA0}, true},
    {"combining grapheme joiner, Mongolian vowel separator", {0x034F, 0x180E}, true},
    {"ideographic variation selectors", {0xE0100, 0xE01EF}, true},
    {"format controls of other scripts", {0x0600, 0x070F, 0x110BD, 0x1D173}, true},
    {"joiners", {0x200C, 0x200D}, false},
    {"variation selectors", {0xFE00, 0xFE0F}, false},
    {"neighbours of the marks", {0x200A, 0x2010, 0x061B, 0x205F, 0x00AC, 0x00AE}, false},
    {"neighbours of the fillers", {0x115E, 0x1161, 0x3163, 0x3165, 0xFF9F, 0xFFA1}, false},
    {"neighbours of the ignorables", {0x034E, 0x0350, 0xFDFF, 0xFE10, 0xFEFE, 0xDFFFF, 0xE1000}, false},
    {"woman technologist (joiner)", {0x1F469, 0x200D, 0x1F4BB}, false},
    {"red heart (variation selector)", {0x2764, 0xFE0F}, false},
    {"keycap one", {0x31, 0xFE0F, 0x20E3}, false},
    {"family (joiners)", {0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}, false},
};

std::string Utf8Of(const std::vector<std::uint32_t>& codePoints) {
    std::string text;
    for (const std::uint32_t c : codePoints) AppendUtf8(c, text);
    return text;
}

// All rows in one payload, one per line: "name: a<code points>b".
TEST(Terminal, InvisibleCodePointsShowAsQuestionMarks) {
    std::string payload, shown;
    for (const CodePointCase& c : kCodePoints) {
        payload += std::string(c.name) + ": a" + Utf8Of(c.codePoints) + "b\n";
        shown += std::string(c.name) + ": a" + (c.hidden ? std::string(c.codePoints.size(), '?') : Utf8Of(c.codePoints)) +
                 "b\n";
    }
    StandIn daemon;
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", payload)});
    const Args args = AtDaemon(daemon.address(), {"deal", "status", "X"});
    const CliRun terminal = RunCliOutputTo(OutputTo::Terminal, args);
    EXPECT_EQ(terminal.out, shown + "\n\n");
    const CliRun pipe = RunCli(args);
    EXPECT_EQ(pipe.out, payload + "\n\n");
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
