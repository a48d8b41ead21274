#pragma once
#include <string>

#include "Outcome.h"

// A request that got no reply at all: "No response from the server." and
// mgs, after the preface (--debug lines already decided).
Failure NoResponse(const std::string& mgs, const std::string& preface = "");
