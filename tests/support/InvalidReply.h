#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Outcome.h"
#include "RunCli.h"

// How every refusal of a reply begins.
constexpr char kInvalidResponse[] = "Invalid response from the server";

// A run whose reply the command cannot read: one line, "Invalid response ...",
// exit 1.
inline void ExpectInvalidRun(const CliRun& run) {
    EXPECT_EQ(run.out.rfind(kInvalidResponse, 0), 0u) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.code, 1);
}

// The same refusal from the code that reads reply (a reply half, a part of
// one, or the wire layer), before main words it.
template <typename F>
void ExpectInvalidReply(F read, const std::string& reply) {
    constexpr std::size_t kShown = 80;  // some replies are megabytes deep
    try {
        read(reply);
        ADD_FAILURE() << "read as valid: " << reply.substr(0, kShown);
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()).rfind(kInvalidResponse, 0), 0u)
            << e.what() << " for " << reply.substr(0, kShown);
    }
}
