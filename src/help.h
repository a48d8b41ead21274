#pragma once
#include <string>

#include "HelpTexts.h"

// The value of environment variable tag, or def when it is not set.
const char* GetEnv(const char* tag, const char* def);

// Russian help screens exactly when LANG is "ru_RU.UTF-8".
bool IsRuLang();

// A help screen in the chosen language, as it is printed (its text and one
// newline).
std::string HelpText(const HelpScreen& screen, bool isRussian);

// Prints a help screen at once and flushes; returns the exit code of a help
// screen, 0.
int PrintHelp(const HelpScreen& screen, bool isRussian);

void show_help(bool isRulang);
