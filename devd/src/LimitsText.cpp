/*
 * Words the limits' numbers and pairs them with their constants' names, so that a changed limit
 * changes the texts built from them.
 */
#include "LimitsText.h"

#include "Limits.h"

namespace devd {

// Whole megabytes are written as MB, anything else as kB rounded down: 65536 gives "64 kB",
// 1572864 gives "1536 kB".
std::string SizeText(size_t bytes) {
    constexpr size_t kMB = size_t(1) << 20;
    return bytes % kMB == 0 ? std::to_string(bytes / kMB) + " MB" : std::to_string(bytes / 1024) + " kB";
}

std::string SecondsText(long long seconds) {
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

const std::vector<std::pair<std::string, std::string>>& LimitFigures() {
    // Built at the first call and shared by reference after that. The names are plain strings, so
    // renaming a constant does not rename its entry.
    static const std::vector<std::pair<std::string, std::string>> figures = {
        {"kMaxBody", SizeText(kMaxBody)},
        {"kMaxHead", SizeText(kMaxHead)},
        {"kMaxBuffered", SizeText(kMaxBuffered)},
        {"kWorkers", std::to_string(kWorkers)},
        {"kMaxConnections", std::to_string(kMaxConnections)},
        {"kListenBacklog", std::to_string(kListenBacklog)},
        {"kIdleSeconds", SecondsText(kIdleSeconds)},
        {"kRequestSeconds", SecondsText(kRequestSeconds)},
        {"kReadPauseSeconds", SecondsText(kReadPauseSeconds)},
        {"kWriteSeconds", SecondsText(kWriteSeconds)},
        {"kRequestsPerConnection", std::to_string(kRequestsPerConnection)},
        {"kConnectionSeconds", SecondsText(kConnectionSeconds)},
        {"kMinCompactBytes", SizeText((size_t)kMinCompactBytes)},
    };
    return figures;
}

}  // namespace devd
