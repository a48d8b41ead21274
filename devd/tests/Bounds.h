// Time bounds of the tests of the real daemon. They are generous against
// what the daemon needs, but a sanitized build runs several times slower:
// there they are multiplied by kSlowdown.
#pragma once
#include <chrono>

namespace devd_test {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 10;
#else
constexpr int kSlowdown = 1;
#endif

constexpr std::chrono::milliseconds Bound(long ms) { return std::chrono::milliseconds(ms * kSlowdown); }

}  // namespace devd_test
