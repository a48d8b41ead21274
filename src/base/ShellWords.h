#pragma once
#include <string>
#include <vector>

// A command line a user can paste into a shell: each word quoted when it
// holds anything but letters, digits and a few safe marks.
std::string ShellWords(const std::vector<std::string>& words);
