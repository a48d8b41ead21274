#pragma once
#include <cstddef>
#include <string>

// How the program writes its limits in messages, and the build in the man
// page: 67108864 as "64 MiB", 131071 as "131,071", 2 in prose as "two".
std::string Mebibytes(std::size_t bytes);
std::string WithThousands(std::size_t number);
std::string InWords(std::size_t number);
