#pragma once
#include <string>

// TEMPLATE with each "@{kName}" replaced by the program's constant of that
// name, as its messages write it, and "@{DealSubcommands}" by the list that
// "deal needs a subcommand" writes from the table; throws std::runtime_error
// for a name that is not one of them.
std::string WithConstants(const std::string& text);
