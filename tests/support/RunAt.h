#pragma once
#include <gtest/gtest.h>

#include <string>

#include "RunCli.h"

// A run against the daemon at address. Whatever it is asked or answered, the
// client never writes to stderr and never ends by a signal.
inline CliRun RunAt(const std::string& address, const Args& args, const EnvChanges& env = {}) {
    CliRun run = RunCli(AtDaemon(address, args), env);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.signal, 0);
    return run;
}
