#pragma once
#include <string>

#include "HelpTexts.h"
#include "Outcome.h"

// The value of environment variable tag, or def when it is not set.
const char* GetEnv(const char* tag, const char* def);

// Russian help screens exactly when LANG is "ru_RU.UTF-8".
bool IsRuLang();

// A help screen in the chosen language, as it is printed (its text and one
// newline).
std::string HelpText(const HelpScreen& screen, bool isRussian);

// The global help screen.
Outcome show_help(bool isRulang);
