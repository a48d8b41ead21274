#include "JsonEscape.h"

#include <cstring>

#include "PlainBytes.h"
#include "Utf8.h"

namespace {

constexpr char kReplacement[] = "\xef\xbf\xbd";
constexpr std::size_t kReplacementSize = sizeof kReplacement - 1;

// The two-character escape of c, or 0 when it has none.
char ShortEscape(std::uint32_t c) {
    switch (c) {
        case '\b': return 'b';
        case '\t': return 't';
        case '\n': return 'n';
        case '\f': return 'f';
        case '\r': return 'r';
        case '"': return '"';
        case '\\': return '\\';
        default: return 0;
    }
}

// How many bytes the one-byte code point c takes when written.
std::size_t AsciiSize(unsigned char c) {
    if (ShortEscape(c)) return 2;
    return c < 0x20 ? 6 : 1;
}

// Walks text as it is written: every run of bytes written as they are goes
// to copy(from, length), every ASCII byte written otherwise to escape(c),
// every invalid stretch to replace(). Each callback comes once the bytes it
// stands for have been read, so that it may write over them.
template <class Copy, class Escape, class Replace>
void Walk(std::string_view text, Copy copy, Escape escape, Replace replace) {
    std::size_t run = 0;
    for (std::size_t pos = PlainBytesEnd(text, 0); pos < text.size(); pos = PlainBytesEnd(text, pos)) {
        const auto c = static_cast<unsigned char>(text[pos]);
        const std::size_t length = c < 0x80 ? 1 : Utf8SequenceLength(text, pos);
        if (length > 1) {
            pos += length;
            continue;
        }
        const std::size_t skipped = length == 1 ? 1 : Utf8InvalidLength(text, pos);
        copy(run, pos - run);
        if (length == 1)
            escape(c);
        else
            replace();
        pos += skipped;
        run = pos;
    }
    copy(run, text.size() - run);
}

// The escapes of one byte, as AppendEscapedCodePoint writes them, into out.
char* PutEscaped(unsigned char c, char* out) {
    static const char kHex[] = "0123456789abcdef";
    *out++ = '\\';
    if (const char e = ShortEscape(c)) {
        *out++ = e;
        return out;
    }
    std::memcpy(out, "u00", 3);
    out[3] = kHex[c >> 4];
    out[4] = kHex[c & 15];
    return out + 5;
}

}  // namespace

void AppendEscapedCodePoint(std::uint32_t codePoint, std::string& out) {
    if (codePoint < 0x20 || ShortEscape(codePoint)) {
        char escaped[6];
        out.append(escaped,
                   static_cast<std::size_t>(PutEscaped(static_cast<unsigned char>(codePoint), escaped) - escaped));
    } else {
        AppendUtf8(codePoint, out);
    }
}

void AppendEscaped(std::string_view text, std::string& out) {
    Walk(
        text, [&](std::size_t from, std::size_t length) { out.append(text.data() + from, length); },
        [&](unsigned char c) { AppendEscapedCodePoint(c, out); }, [&] { out.append(kReplacement, kReplacementSize); });
}

namespace {

struct Measure {
    std::size_t size = 0;  // as written
    bool asItIs = true;    // written byte for byte as it is
};

Measure MeasureOf(std::string_view text) {
    Measure measure;
    Walk(
        text, [&](std::size_t, std::size_t length) { measure.size += length; },
        [&](unsigned char c) {
            measure.size += AsciiSize(c);
            measure.asItIs = false;
        },
        [&] {
            measure.size += kReplacementSize;
            measure.asItIs = false;
        });
    return measure;
}

}  // namespace

std::size_t EscapedSize(std::string_view text) { return MeasureOf(text).size; }

// The text is moved to the end of its grown room and written from the front:
// no stretch is written shorter than it was read, so the writing never
// overtakes the reading.
void EscapeInPlace(std::string& text, std::size_t from, std::size_t roomAfter) {
    const std::size_t size = text.size() - from;
    const Measure measure = MeasureOf(std::string_view(text).substr(from));
    const std::size_t written = measure.size;
    text.reserve(from + written + roomAfter);
    if (measure.asItIs) return;
    text.resize(from + written);
    char* const base = &text[from];
    const std::size_t shift = written - size;
    std::memmove(base + shift, base, size);
    const std::string_view source(base + shift, size);
    char* out = base;
    Walk(
        source,
        [&](std::size_t at, std::size_t length) {
            std::memmove(out, source.data() + at, length);
            out += length;
        },
        [&](unsigned char c) { out = PutEscaped(c, out); },
        [&] {
            std::memcpy(out, kReplacement, kReplacementSize);
            out += kReplacementSize;
        });
}
