// The figures of Limits.h as velk-devd's texts write them: its refusals,
// --help and, through velk-devd-table, the man page.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace devd {

// "64 kB", "1 MB".
std::string SizeText(size_t bytes);
// "1 second", "5 seconds".
std::string SecondsText(long long seconds);

// Every figure the man page states, by the name of its constant: the
// page's "@kName@" stands for it.
const std::vector<std::pair<std::string, std::string>>& LimitFigures();

}  // namespace devd
