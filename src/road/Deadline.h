#pragma once
#include <chrono>

#include "ResumeWatch.h"

// When a wait for curl ends. A run that was stopped (job control) and is
// continued past its deadline gets kResumeGrace from the continue.
class Deadline {
public:
    explicit Deadline(int seconds);  // 0: none
    // Milliseconds for poll, at most cap (-1: no cap); -1 without a deadline
    // and a cap.
    int pollTimeout(int cap);
    bool passed();

private:
    using Clock = std::chrono::steady_clock;
    bool bounded_;
    Clock::time_point at_;
    ResumeWatch resume_;
};
