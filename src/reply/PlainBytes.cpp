#include "PlainBytes.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

std::size_t PlainBytesEndByteByByte(std::string_view text, std::size_t from) {
    while (from < text.size() && IsPlain(static_cast<unsigned char>(text[from]))) ++from;
    return from;
}

#ifdef __SSE2__

namespace {

constexpr std::size_t kBlock = 16;
constexpr int kAllPlain = 0xFFFF;

// One bit for each byte of the block that is plain. Compared as signed
// bytes, those from 0x80 on are negative, so one test keeps 0x20..0x7F.
int PlainMask(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i printable = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    return _mm_movemask_epi8(_mm_andnot_si128(special, printable));
}

}  // namespace

std::size_t PlainBytesEnd(std::string_view text, std::size_t from) {
    for (; from + kBlock <= text.size(); from += kBlock) {
        const int plain = PlainMask(text.data() + from);
        if (plain != kAllPlain) return from + static_cast<std::size_t>(__builtin_ctz(~plain & kAllPlain));
    }
    // The last bytes, fewer than a block: none is read past the end.
    return PlainBytesEndByteByByte(text, from);
}

#else

std::size_t PlainBytesEnd(std::string_view text, std::size_t from) { return PlainBytesEndByteByByte(text, from); }

#endif
