#pragma once
#include <string>

#include "Outcome.h"

// A request that got no reply at all: "No response from the server." and
// mgs, after the preface (--debug lines already decided), and why on
// standard error.
Failure NoResponse(const std::string& mgs, const std::string& why = "", const std::string& preface = "");
