// On a terminal, a daemon cannot move the cursor, retitle the window or fake
// output: every control character but line end and tab is written as one
// "?". Through a pipe the same bytes pass unchanged.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "StandIn.h"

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

}  // namespace
