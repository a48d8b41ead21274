#pragma once
#include <cstddef>
#include <string_view>

// Plain bytes: ASCII from U+0020 on (DEL included) but '"' and '\'. A JSON
// string holds them as they are, and its writer writes them as they are, so
// the string scan and the escaping step over runs of them at once.

// The first place at or after from whose byte is not plain, or text.size().
// With SSE2 (every amd64 machine) 16 bytes are looked at a time.
std::size_t PlainBytesEnd(std::string_view text, std::size_t from);

// The same one byte at a time: what PlainBytesEnd is without SSE2, and what
// it is tested against.
std::size_t PlainBytesEndByteByByte(std::string_view text, std::size_t from);
