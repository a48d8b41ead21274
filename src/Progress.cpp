#include "Progress.h"

#include <unistd.h>

#include "Output.h"
#include "SignalRelay.h"
#include "Terminal.h"

namespace {

// Back to the start of the line, then erase to its end.
constexpr char kRewind[] = "\r\033[K";

// File-wide, as the signal path knows no Progress object.
bool gToTerminal = false;
bool gDrawn = false;

// A terminal that refuses a write gets no further one.
void Write(const std::string& text) {
    if (gToTerminal && WriteAll(STDERR_FILENO, text) != 0) gToTerminal = false;
}

void Clear() {
    if (gDrawn) Write(kRewind);
    gDrawn = false;
}

}  // namespace

Progress::Progress() {
    gToTerminal = isatty(STDERR_FILENO) == 1;
    gDrawn = false;
    SignalRelay::BeforeEnding(Clear);
}

Progress::~Progress() {
    SignalRelay::BeforeEnding(nullptr);
    Clear();
}

void Progress::show(const std::string& text) {
    if (!gToTerminal) return;
    Write(kRewind + ForTerminal(text));
    gDrawn = true;
}
