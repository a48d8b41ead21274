#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Text inside a JSON string exactly as the JSON library writes it compactly
// with UTF-8 kept: '"' and '\' with a backslash, \b \t \n \f \r, other
// controls below U+0020 as \u00xx (lower-case hex), everything else as it is.
// Bytes that are not valid UTF-8 become U+FFFD as the library's replacing
// writer makes them (Utf8InvalidLength).

// One code point, written as above.
void AppendEscapedCodePoint(std::uint32_t codePoint, std::string& out);

// A whole text, written as above between no quotes.
void AppendEscaped(std::string_view text, std::string& out);

// How many bytes AppendEscaped writes for text.
std::size_t EscapedSize(std::string_view text);

// Writes text[from..] as above where it stands: it grows in place, with no
// second copy, in capacity made for it and roomAfter more bytes.
void EscapeInPlace(std::string& text, std::size_t from, std::size_t roomAfter);
