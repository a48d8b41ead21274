// One line to standard error, whole, whichever thread writes it.
#pragma once
#include <iostream>
#include <mutex>
#include <string>

namespace devd {
inline void Log(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::cerr << line << '\n' << std::flush;
}
}  // namespace devd
