#pragma once
#include <string>

#include "Output.h"

constexpr int kNoResponseCode = 1;

// The outcome of a request that got no reply at all.
Outcome NoResponseOutcome(const std::string& mgs);
// Prints "No response from the server." and mgs; returns 1.
int NoResponse(const std::string& mgs);
