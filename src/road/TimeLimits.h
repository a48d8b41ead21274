#pragma once
#include <chrono>

// How long one request may take, in seconds, unless --timeout says otherwise.
// The man page and the completions' descriptions are written from these at
// build time (tools/Constants.cpp).
constexpr int kDefaultTimeout = 300;
// The largest --timeout value: a day.
constexpr long kMaxTimeoutSeconds = 86400;
// How long curl has to end after SIGTERM before it gets SIGKILL.
constexpr std::chrono::milliseconds kKillGrace{1000};
