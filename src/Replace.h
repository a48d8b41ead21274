#pragma once
#include <string>

#include "Output.h"

constexpr int kNoResponseCode = 1;

// The outcome of a request that got no reply at all: "No response from the
// server." and mgs, exit 1.
Outcome NoResponse(const std::string& mgs);
