#pragma once
#include <gtest/gtest.h>

#include <string>

#include "RunCli.h"

// Standard error holds nothing, or the one line that says why:
// "velk-cli: " and the reason.
inline bool QuietOrOneReason(const std::string& err) {
    return err.empty() || (err.rfind("velk-cli: ", 0) == 0 && err.find('\n') == err.size() - 1);
}

// A run against the daemon at address. Whatever it is asked or answered, the
// client writes at most its reason to stderr and never ends by a signal.
inline CliRun RunAt(const std::string& address, const Args& args, const EnvChanges& env = {}) {
    CliRun run = RunCli(AtDaemon(address, args), env);
    EXPECT_TRUE(QuietOrOneReason(run.err)) << run.err;
    EXPECT_EQ(run.signal, 0);
    return run;
}
