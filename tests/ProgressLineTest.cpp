// What a terminal keeps of the progress line of deal status --wait, as tmux
// shows it: one row, no wider than the terminal and with the times, however
// long or wide the state; the new width after a resize; and nothing at all
// once the run ends, by itself or by Ctrl-C.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "StandIn.h"
#include "TmuxPane.h"

namespace {

constexpr int kRows = 6;
const std::string kPrefix = "velk-cli: ";
const std::string kTimesEnd = " left";
// Left free at the end of the row: the column some terminals wrap on, and
// the two of the "^C" echo.
constexpr int kFreeColumns = 3;

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct StateCase {
    const char* name;
    std::string state;
};

const StateCase kStates[] = {
    {"long", Repeated("s", 58)},
    {"wide", Repeated("\xe6\xbc\xa2", 40)},  // 40 CJK characters: 80 columns
};

struct Size {
    int columns;
    const char* wait;  // a wait whose times fit a line of that width
};

const Size kSizes[] = {{80, "86400"}, {40, "600"}};

StandIn::Reply StateReply(const std::string& state) {
    return {Envelope(true, "", "Deal X\nState: " + state + "\n")};
}

// The run in the pane, its standard output discarded, then END: what is
// left of the line shows beside END. Ctrl-C ends the run, not the shell;
// the terminal echoes it as "^C" where the line ends, unless told not to.
std::string PaneCommand(const StandIn& daemon, const char* wait, bool echoed = false) {
    std::string line = std::string(echoed ? "" : "stty -echoctl; ") + "trap : INT; " + ShellQuoted(CliPath());
    for (const std::string& arg : AtDaemon(daemon.address(), {"deal", "status", "--wait", wait, "--every", "1", "X"}))
        line += " " + ShellQuoted(arg);
    return line + " >/dev/null; echo END; sleep 60";
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool LineShown(const std::vector<std::string>& rows) {
    return !rows.empty() && rows[0].rfind(kPrefix, 0) == 0 && EndsWith(rows[0], kTimesEnd);
}

bool OnlyEnd(const std::vector<std::string>& rows) {
    if (rows.empty() || rows[0] != "END") return false;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!rows[i].empty()) return false;
    return true;
}

// The line alone on the first row, the cursor at its end, within the width.
void ExpectOneRow(const TmuxPane& pane, int columns) {
    ASSERT_TRUE(pane.waitFor(LineShown)) << testing::PrintToString(pane.screen());
    const std::vector<std::string> rows = pane.screen();
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << "row " << i;
    const auto [x, y] = pane.cursor();
    EXPECT_EQ(y, 0);
    EXPECT_LT(x, columns);
    EXPECT_GT(x, columns / 2) << rows[0];  // the state takes the room there is
}

void ExpectNothingLeft(const TmuxPane& pane) {
    EXPECT_TRUE(pane.waitFor(OnlyEnd)) << testing::PrintToString(pane.screen());
}

TEST(ProgressLine, OneRowThenNothingWhenTheWaitEnds) {
    for (const Size& size : kSizes) {
        for (const StateCase& c : kStates) {
            SCOPED_TRACE(std::to_string(size.columns) + " columns, " + c.name);
            StandIn daemon;
            // Paid on the fourth lookup: the line shows for three seconds.
            daemon.script(kLookup, {StateReply(c.state), StateReply(c.state), StateReply(c.state), StateReply("Paid")});
            const TmuxPane pane(size.columns, kRows, PaneCommand(daemon, size.wait));
            ExpectOneRow(pane, size.columns);
            ExpectNothingLeft(pane);
            EXPECT_EQ(daemon.requests().size(), 4u);
        }
    }
}

// The cut line fills its row but for the room the "^C" echo takes, so
// that the echo cannot wrap it onto a row the clearing does not reach.
TEST(ProgressLine, NothingLeftAfterCtrlC) {
    for (const bool echoed : {false, true})
        for (const Size& size : kSizes) {
            for (const StateCase& c : kStates) {
                SCOPED_TRACE(std::to_string(size.columns) + " columns, " + c.name + (echoed ? ", ^C echoed" : ""));
                StandIn daemon;
                daemon.script(kLookup, StateReply(c.state));
                TmuxPane pane(size.columns, kRows, PaneCommand(daemon, size.wait, echoed));
                ExpectOneRow(pane, size.columns);
                // Cut, the line takes every column it may.
                EXPECT_EQ(pane.cursor().first, size.columns - kFreeColumns);
                pane.sendKeys("C-c");
                ExpectNothingLeft(pane);
            }
        }
}

// Narrowed while the line is shown, the terminal rewraps it onto two rows;
// the next redraw erases both and fits the new width.
TEST(ProgressLine, TheNewWidthAfterAResize) {
    StandIn daemon;
    daemon.script(kLookup, StateReply(kStates[0].state));
    TmuxPane pane(80, kRows, PaneCommand(daemon, "600"));
    ExpectOneRow(pane, 80);
    pane.resize(40);
    EXPECT_TRUE(pane.waitFor([&](const std::vector<std::string>& rows) {
        return LineShown(rows) && rows[1].empty() && pane.cursor().first < 40;
    })) << testing::PrintToString(pane.screen());
    ExpectOneRow(pane, 40);
    pane.sendKeys("C-c");
    ExpectNothingLeft(pane);
}

}  // namespace
