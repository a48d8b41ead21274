#pragma once
#include <string>

// TEMPLATE with each "@{kName}" replaced by the program's constant of that
// name, as its messages write it; throws std::runtime_error for a name that
// is not one of them.
std::string WithConstants(const std::string& text);
