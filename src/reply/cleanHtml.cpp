#include "cleanHtml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

constexpr std::string_view kOpen = "<pre>";
constexpr std::string_view kClose = "</pre>";

const char* FindLast(const char* from, const char* end, char c) {
    return static_cast<const char*>(memrchr(from, c, static_cast<std::size_t>(end - from)));
}

// The first place of needle (two bytes or more) in text, or npos. With SSE2,
// 16 places are tried at a time on the needle's first and last bytes, which
// a tag-dense text seldom holds at the right distance apart.
std::size_t FindText(std::string_view text, std::string_view needle) {
    std::size_t at = 0;
#ifdef __SSE2__
    constexpr std::size_t kBlock = 16;
    const std::size_t last = needle.size() - 1;
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i final = _mm_set1_epi8(needle[last]);
    for (; at + last + kBlock <= text.size(); at += kBlock) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + last));
        for (int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final)));
             mask != 0; mask &= mask - 1) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            if (text.compare(place, needle.size(), needle) == 0) return place;
        }
    }
#endif
    return text.find(needle, at);
}

#ifdef __SSE2__

constexpr std::size_t kWide = 64;

// One bit for each of the 64 bytes at at that is c.
std::uint64_t ByteMask(const char* at, char c) {
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < kWide / 16; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
                << (16 * k);
    }
    return mask;
}

// The bytes of the 64 at p that are kept, one bit each: whether a byte lies
// in a tag depends only on the last "<" or ">" before it (or on inTag,
// before the first), so the bytes in tags are found for the whole block
// with one subtraction. The run from just after each "<" up to the next "<"
// or ">" is in a tag; subtracting the run starts from the marks clears each
// run's end mark and sets the bits before it, and the exclusive or with the
// marks leaves the runs. inTag becomes whether the block ends in a tag.
inline std::uint64_t KeptBytes(const char* p, std::uint64_t& inTag) {
    const std::uint64_t opens = ByteMask(p, '<');
    const std::uint64_t marks = opens | ByteMask(p, '>');
    const std::uint64_t starts = (opens << 1) | inTag;
    const std::uint64_t tagged = (marks - starts) ^ marks;
    if (marks != 0) inTag = (opens >> (63 - __builtin_clzll(marks))) & 1;
    return ~tagged & ~opens;
}

// Cleans 64 bytes at once, the kept runs one by one; returns whether the
// block ends in a tag.
std::uint64_t CleanWide(const char* p, char*& o, std::uint64_t inTag) {
    const std::uint64_t kept = KeptBytes(p, inTag);
    if (kept == ~std::uint64_t{0}) {
        std::memmove(o, p, kWide);
        o += kWide;
        return inTag;
    }
    // The kept runs, copied from a copy of the block: a run that starts 16
    // bytes or more before the block's end goes with one 16-byte store, whose
    // bytes past the run are written over by the next run or left past the
    // text's end, and never reach the next block.
    alignas(16) char block[kWide];
    std::memcpy(block, p, kWide);
    for (std::uint64_t left = kept; left != 0;) {
        const auto start = static_cast<std::size_t>(__builtin_ctzll(left));
        const std::uint64_t from = left >> start;
        const std::size_t length = ~from == 0 ? kWide - start : static_cast<std::size_t>(__builtin_ctzll(~from));
        if (length <= 16 && start + 16 <= kWide)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + start)));
        else
            std::memcpy(o, block + start, length);
        o += length;
        left = start + length >= kWide ? 0 : left & (~std::uint64_t{0} << (start + length));
    }
    return inTag;
}

// The same with SSSE3 (nearly every amd64 machine, looked for once): the kept
// bytes of each 8 move together, by one shuffle from a table of the 256
// ways of keeping some of 8, and go with one 8-byte store. A store never
// reaches past the group it was loaded from, so the block may be its own
// output, or lie after it.
struct CompressTable {
    alignas(16) unsigned char order[256][8];
    unsigned char count[256];  // how many of the 8 are kept
    constexpr CompressTable() : order(), count() {
        for (unsigned kept = 0; kept < 256; ++kept) {
            unsigned char next = 0;
            for (unsigned char k = 0; k < 8; ++k)
                if (kept >> k & 1) order[kept][next++] = k;
            count[kept] = next;
            for (; next < 8; ++next) order[kept][next] = 0x80;  // zero: written over later, or past the end
        }
    }
};
constexpr CompressTable kCompress;

__attribute__((target("ssse3"))) std::uint64_t CleanShuffled(const char* p, char*& o, std::uint64_t inTag) {
    const std::uint64_t kept = KeptBytes(p, inTag);
    // Held apart from o: a store through a char pointer could be o itself.
    char* out = o;
    for (std::size_t k = 0; k < kWide / 8; ++k) {
        const unsigned group = static_cast<unsigned>(kept >> (8 * k)) & 0xFF;
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8 * k));
        const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompress.order[group]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, order));
        out += kCompress.count[group];
    }
    o = out;
    return inTag;
}

__attribute__((target("ssse3"))) std::uint64_t CleanBlocksShuffled(const char*& p, const char* end, char*& o,
                                                                 std::uint64_t inTag) {
    const char* in = p;
    char* out = o;
    for (; in + kWide <= end; in += kWide) inTag = CleanShuffled(in, out, inTag);
    p = in;
    o = out;
    return inTag;
}

std::uint64_t CleanBlocksWide(const char*& p, const char* end, char*& o, std::uint64_t inTag) {
    for (; p + kWide <= end; p += kWide) inTag = CleanWide(p, o, inTag);
    return inTag;
}

#endif

// None: the byte loop after them takes every byte.
std::uint64_t CleanNoBlocks(const char*&, const char*, char*&, std::uint64_t inTag) { return inTag; }

using BlockCleaner = std::uint64_t (*)(const char*& p, const char* end, char*& o, std::uint64_t inTag);

// How the 64-byte blocks are cleaned: the widest way the machine has.
BlockCleaner& Blocks() {
#ifdef __SSE2__
    static BlockCleaner chosen = __builtin_cpu_supports("ssse3") ? CleanBlocksShuffled : CleanBlocksWide;
#else
    static BlockCleaner chosen = CleanNoBlocks;
#endif
    return chosen;
}

}  // namespace

std::string cleanup_html(const std::string& encoded_string) {
    std::string out;
    HtmlCuts cuts;
    cuts.see(encoded_string);
    HtmlCleaner(cuts.done()).clean(encoded_string, out);
    return out;
}

void cleanup_html_in_place(std::string& text) {
    HtmlCuts cuts;
    cuts.see(text);
    text.resize(HtmlCleaner(cuts.done()).clean(text, &text[0]));
}

void HtmlCuts::find(std::string_view part, std::string_view needle, std::size_t& found) const {
    if (found != std::string::npos) return;
    // Across the start: the carry and as much of the part as a match needs.
    const std::string across = carry_ + std::string(part.substr(0, needle.size() - 1));
    const std::size_t at = across.find(needle);
    if (at != std::string::npos) {
        found = seen_ - carry_.size() + at;
        return;
    }
    const std::size_t in = FindText(part, needle);
    if (in != std::string::npos) found = seen_ + in;
}

void HtmlCuts::see(std::string_view part) {
    find(part, kOpen, open_);
    const bool closedBefore = close_ != std::string::npos;
    find(part, kClose, close_);
    const char* const data = part.data();
    const char* const end = data + part.size();
    if (const char* gt = FindLast(data, end, '>')) lastGt_ = seen_ + static_cast<std::size_t>(gt - data);
    if (!closedBefore) {
        // The ">" before the first "</pre>": up to it when it is in this part.
        const std::size_t upTo =
            close_ == std::string::npos ? part.size() : std::max(close_, seen_) - seen_;
        if (const char* gt = FindLast(data, data + upTo, '>'))
            lastGtBeforeClose_ = seen_ + static_cast<std::size_t>(gt - data);
    }
    seen_ += part.size();
    // The last bytes, which a match across the next part's start may begin with.
    const std::size_t keep = kClose.size() - 1;
    if (part.size() >= keep) carry_.assign(part.substr(part.size() - keep));
    else carry_.append(part);
    if (carry_.size() > keep) carry_.erase(0, carry_.size() - keep);
}

HtmlCutPlaces HtmlCuts::done() const {
    HtmlCutPlaces places;
    places.end = seen_;
    if (open_ != std::string::npos) {
        places.begin = open_ + kOpen.size();
        if (close_ != std::string::npos && close_ >= places.begin) places.end = close_;
    }
    const std::size_t last = places.end == seen_ ? lastGt_ : lastGtBeforeClose_;
    if (last != std::string::npos && last >= places.begin && last < places.end) places.lastClose = last;
    return places;
}

// Removing a tag and looking at the same place again is the same as going on
// right after its ">", so one forward pass does it. A "<" after the last ">"
// starts no tag, and the rest is kept as it is.
void HtmlCleaner::clean(std::string_view part, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + part.size());
    out.resize(at + clean(part, &out[at]));
}

std::size_t HtmlCleaner::clean(std::string_view part, char* out) {
    const std::size_t from = std::max(places_.begin, at_), to = std::min(places_.end, at_ + part.size());
    const std::size_t partAt = at_;
    at_ += part.size();
    if (from >= to) return 0;
    const char* p = part.data() + (from - partAt);
    const char* const end = part.data() + (to - partAt);
    // Up to the last ">", byte by byte without a branch (markup is dense, and
    // a branch on each "<" and ">" is mispredicted half the time): a byte is
    // kept outside a tag, a "<" opens one, a ">" closes it. A "<" after the
    // last ">" opens none, and the rest is kept as it is.
    const std::size_t tagsTo = places_.lastClose == std::string::npos ? from : places_.lastClose + 1;
    const char* const tagsEnd = tagsTo <= from ? p : std::min(end, part.data() + (tagsTo - partAt));
    char* o = out;
    std::uint64_t inTag = inTag_ ? 1 : 0;
    inTag = Blocks()(p, tagsEnd, o, inTag);
    for (; p < tagsEnd; ++p) {
        const char c = *p;
        const std::uint64_t opens = c == '<';
        const std::uint64_t closes = c == '>';
        *o = c;
        o += (inTag | opens) ^ 1;
        inTag = (inTag & (closes ^ 1)) | opens;
    }
    inTag_ = inTag != 0;
    std::memmove(o, p, static_cast<std::size_t>(end - p));
    o += end - p;
    return static_cast<std::size_t>(o - out);
}

bool CleanHtmlBlocksBy(HtmlBlocks way) {
    switch (way) {
#ifdef __SSE2__
        case HtmlBlocks::kShuffled:
            if (!__builtin_cpu_supports("ssse3")) return false;
            Blocks() = CleanBlocksShuffled;
            return true;
        case HtmlBlocks::kRuns: Blocks() = CleanBlocksWide; return true;
#endif
        case HtmlBlocks::kBytes: Blocks() = CleanNoBlocks; return true;
        default: return false;
    }
}
