#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence that starts at text[pos], or 0
// when none does (a stray, overlong, surrogate or cut-off sequence).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// How many bytes at text[pos], where no well-formed sequence starts, a writer
// replaces by one U+FFFD, as the JSON library does: a byte that cannot begin
// a sequence alone; a sequence broken by a bad byte up to that byte, which
// begins anew; a sequence cut off by the end, the rest of the text.
std::size_t Utf8InvalidLength(std::string_view text, std::size_t pos);

// Why text is not valid UTF-8, worded as the JSON library words it; "" when
// it is valid.
std::string Utf8Fault(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::uint32_t codePoint, std::string& out);

// The code point of the well-formed sequence of length bytes at text[pos]
// (as Utf8SequenceLength gives it).
std::uint32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length);

// The most bytes a UTF-8 sequence takes.
constexpr std::size_t kLongestUtf8Sequence = 4;

// Where text ends but for a sequence cut off at its end that the bytes after
// it may complete: text cut there and at its end is read the same as whole.
std::size_t WholeSequencesEnd(std::string_view text);
