#pragma once
#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 sequence that starts at text[pos], or 0
// when none does (a stray, overlong, surrogate or cut-off sequence).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t pos);

// Why text is not valid UTF-8, worded as the JSON library words it; "" when
// it is valid.
std::string Utf8Fault(const std::string& text);
