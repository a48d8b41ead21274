#pragma once
#include <string>
#include <vector>

// One run of a program, its standard output thrown away.
struct RunResult {
    double seconds = 0;  // wall time from start to reaped
    long maxRssKb = 0;   // the largest resident size of it or a child it waited for
    bool ok = false;     // started and exited with status 0
};

RunResult RunQuiet(const std::vector<std::string>& command);
