#include "Base64Wide.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

namespace {

constexpr std::size_t kBlock = 32;

// Per nibble, after the known arrangement for pshufb: a byte is in the
// alphabet where the flags of its low and its high nibble share no bit, and
// roll is what turns it into its 6-bit value ("/" has a place of its own).
__attribute__((target("avx2"))) bool DecodeBlock(const unsigned char* in, char* out) {
    const __m256i lutLo = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                           0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                           0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i lutHi = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                           0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                           0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i lutRoll = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                             -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i mask2F = _mm256_set1_epi8(0x2F);
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(text, 4), mask2F);
    const __m256i hi = _mm256_shuffle_epi8(lutHi, hiNibbles);
    const __m256i lo = _mm256_shuffle_epi8(lutLo, _mm256_and_si256(text, mask2F));
    if (!_mm256_testz_si256(lo, hi)) return false;
    const __m256i isSlash = _mm256_cmpeq_epi8(text, mask2F);
    const __m256i roll = _mm256_shuffle_epi8(lutRoll, _mm256_add_epi8(isSlash, hiNibbles));
    const __m256i values = _mm256_add_epi8(text, roll);
    // Four 6-bit values to 24 bits in each 32, then the 3 bytes of each in
    // order, packed to the first 24 bytes.
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i bytes = _mm256_shuffle_epi8(
        groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10, 9, 8,
                                 14, 13, 12, -1, -1, -1, -1));
    const __m256i packed = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    // Exactly 24 bytes: the room after them may be text not yet read.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
    return true;
}

__attribute__((target("avx2"))) std::size_t DecodeBlocks(const unsigned char* in, std::size_t size, char* out) {
    std::size_t i = 0;
    for (; i + kBlock <= size && DecodeBlock(in + i, out); i += kBlock) out += kBlock / 4 * 3;
    return i;
}

std::size_t NoBlocks(const unsigned char*, std::size_t, char*) { return 0; }

}  // namespace

std::size_t Base64WideBlocks(const unsigned char* in, std::size_t size, char* out) {
    static const auto decode = __builtin_cpu_supports("avx2") ? DecodeBlocks : NoBlocks;
    return decode(in, size, out);
}

#else

std::size_t Base64WideBlocks(const unsigned char*, std::size_t, char*) { return 0; }

#endif
