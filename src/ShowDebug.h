#pragma once
#include <string>

// The argument vector as the process received it; set once by main.
extern char** global_argv;
extern int global_argc;

// The --debug block that follows a command's output.
std::string DebugBlock(const std::string& url, const std::string& result, bool success, const std::string& decoded);
void ShowDebug(const std::string& url, const std::string& result, bool success, const std::string& decoded);
