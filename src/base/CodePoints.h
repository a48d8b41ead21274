#pragma once
#include <cstddef>
#include <cstdint>

// What a terminal makes of a code point, from the Unicode character database
// (libunistring), not from a list of our own.

// A code point that shows nothing of its own but changes how its
// neighbours show or in what order (General Category Cf, and every
// Default_Ignorable_Code_Point: zero-width spaces, bidirectional marks,
// fillers, tags). The zero-width non-joiner and joiner (U+200C, U+200D) and
// the variation selectors U+FE00..U+FE0F are not: scripts and emoji need them.
bool IsInvisible(std::uint32_t codePoint);

// The columns the code point takes: 2 for a wide one, 0 for a combining
// mark, 1 otherwise (a control included, as it shows as "?").
std::size_t Columns(std::uint32_t codePoint);
