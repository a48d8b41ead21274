#pragma once
#include <cstddef>
#include <string>

// The one line that a long wait keeps on standard error, rewritten in place,
// so that a user sees it is alive. Standard error gets it only when it is a
// terminal that can go back to the start of a line (TERM names one, not
// "dumb"): a script's log gets nothing. The line is cleared when the
// Progress ends, and also when a signal ends the run (SignalRelay).
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The columns the line may take, read from the terminal now, so that a
    // terminal resized meanwhile is measured anew: three less than its width,
    // as some terminals wrap a line that fills the last column, and the
    // terminal's own "^C" echo takes two more.
    static std::size_t Columns();

    // Draws text in place of the line drawn before, cut to Columns() in
    // display columns so that it never wraps; its control characters show
    // as "?" (ForTerminal), tabs and line ends too.
    void show(const std::string& text);
};
