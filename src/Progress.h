#pragma once
#include <string>

// The one line that a long wait keeps on standard error, rewritten in place,
// so that a user sees it is alive. Standard error gets it only when it is a
// terminal: a script's log gets nothing. The line is cleared when the
// Progress ends, and also when a signal ends the run (SignalRelay).
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Draws text in place of the line drawn before; on a terminal its control
    // characters show as "?" (ForTerminal).
    void show(const std::string& text);
};
