#pragma once
#include <cstddef>
#include <string_view>

// Plain bytes: ASCII from U+0020 on (DEL included) but '"' and '\'. A JSON
// string holds them as they are, and its writer writes them as they are, so
// the string scan and the escaping step over runs of them at once.

// The same one byte at a time: what PlainBytesEnd is without SSE2, and what
// it is tested against.
std::size_t PlainBytesEndByteByByte(std::string_view text, std::size_t from);

#ifdef __SSE2__
#include <emmintrin.h>

// One bit for each byte of the 16 at at that is plain. Compared as signed
// bytes, those from 0x80 on are negative, so one test keeps 0x20..0x7F.
inline int PlainMask(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i printable = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    return _mm_movemask_epi8(_mm_andnot_si128(special, printable));
}
#endif

// The first place at or after from whose byte is not plain, or text.size().
// With SSE2 (every amd64 machine) 16 bytes are looked at a time. Inline: the
// JSON scan calls it for every string, and most are short.
inline std::size_t PlainBytesEnd(std::string_view text, std::size_t from) {
#ifdef __SSE2__
    constexpr std::size_t kBlock = 16;
    constexpr int kAllPlain = 0xFFFF;
    for (; from + kBlock <= text.size(); from += kBlock) {
        const int plain = PlainMask(text.data() + from);
        if (plain != kAllPlain) return from + static_cast<std::size_t>(__builtin_ctz(~plain & kAllPlain));
    }
#endif
    // The last bytes, fewer than a block: none is read past the end.
    return PlainBytesEndByteByByte(text, from);
}

// The same one byte at a time: what PlainBytesEnd is without SSE2, and what
// it is tested against.
std::size_t PlainBytesEndByteByByte(std::string_view text, std::size_t from);
