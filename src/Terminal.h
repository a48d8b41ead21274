#pragma once
#include <string>

// Text as it may reach a terminal: every control character but line end and
// tab (C0, DEL, and C1 written in UTF-8) becomes one "?", so that a daemon
// cannot move the cursor, retitle the window or fake output. Bytes that are
// not valid UTF-8 stay as they are.
std::string ForTerminal(const std::string& text);
