#include "Progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Output.h"
#include "SignalRelay.h"
#include "Terminal.h"
#include "TextWidth.h"

namespace {

// Back to the start of the line, then erase it.
constexpr char kRewind[] = "\r\033[K";
// Up so many rows ("\033[nA"), then erase from there to the end of the screen.
constexpr char kUp[] = "\033[";
constexpr char kUpAndErase[] = "A\033[J";
// A terminal that does not say its width (ws_col 0) is taken to be this wide.
constexpr std::size_t kUnknownWidth = 80;
// The columns of what the terminal echoes itself when Ctrl-C ends the run
// ("^C", at the end of the line): left free, the echo cannot wrap the line
// onto a row that the clearing would not reach.
constexpr std::size_t kEchoColumns = 2;
// Terminals that cannot move the cursor: TERM unset, empty or this.
constexpr char kDumbTerminal[] = "dumb";

// File-wide, as the signal path knows no Progress object.
bool gToTerminal = false;
bool gDrawn = false;
std::size_t gDrawnColumns = 0;

bool DrawsInPlace() {
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, kDumbTerminal) != 0;
}

std::size_t TerminalWidth() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kUnknownWidth;
}

// What takes the cursor back to where the line drawn last begins and erases
// it, by its own width: a terminal narrowed since has rewrapped it onto more
// rows (most terminals rewrap on a resize), all of which go.
std::string Rewind() {
    const std::size_t width = TerminalWidth();
    const std::size_t rows = gDrawnColumns <= width ? 1 : (gDrawnColumns + width - 1) / width;
    if (rows == 1) return kRewind;
    return "\r" + (kUp + std::to_string(rows - 1)) + kUpAndErase;
}

// A terminal that refuses a write gets no further one.
void Write(const std::string& text) {
    if (gToTerminal && WriteAll(STDERR_FILENO, text) != 0) gToTerminal = false;
}

void Clear() {
    if (gDrawn) Write(Rewind());
    gDrawn = false;
    gDrawnColumns = 0;
}

}  // namespace

Progress::Progress() {
    gToTerminal = isatty(STDERR_FILENO) == 1 && DrawsInPlace();
    gDrawn = false;
    gDrawnColumns = 0;
    SignalRelay::BeforeEnding(Clear);
}

Progress::~Progress() {
    SignalRelay::BeforeEnding(nullptr);
    Clear();
}

std::size_t Progress::Columns() {
    const std::size_t kept = 1 + kEchoColumns;
    return std::max<std::size_t>(TerminalWidth(), kept + 1) - kept;
}

void Progress::show(const std::string& text) {
    if (!gToTerminal) return;
    std::string row = ForOneRow(text);
    row.resize(FittingLength(row, Columns()));
    const std::string rewind = Rewind();
    gDrawnColumns = TextWidth(row);
    Write(rewind + row);
    gDrawn = true;
}
