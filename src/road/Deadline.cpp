#include "Deadline.h"

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds kResumeGrace{1000};
}  // namespace

Deadline::Deadline(int seconds) : bounded_(seconds > 0), at_(Clock::now() + std::chrono::seconds(seconds)) {}

int Deadline::pollTimeout(int cap) {
    if (!bounded_) return cap;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - Clock::now()).count();
    const int ms = left <= 0 ? 0 : static_cast<int>(left);  // at most a day: fits
    return cap < 0 ? ms : std::min(ms, cap);
}

bool Deadline::passed() {
    if (!bounded_) return false;
    const Clock::time_point now = Clock::now();
    if (resume_.resumed()) at_ = std::max(at_, now + kResumeGrace);
    return now >= at_;
}
