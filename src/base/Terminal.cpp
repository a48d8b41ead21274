#include "Terminal.h"

#include <algorithm>

#include "CodePoints.h"
#include "Utf8.h"

namespace {

constexpr std::size_t kPiece = 1 << 16;
constexpr std::uint32_t kLastC1 = 0x9F;
constexpr std::uint32_t kLineSeparator = 0x2028, kParagraphSeparator = 0x2029;

// Whether the bytes at pos, length of them (a UTF-8 sequence, or one byte
// that is none), are shown as "?".
bool IsHidden(const std::string& text, std::size_t pos, std::size_t length) {
    const auto b = static_cast<unsigned char>(text[pos]);
    switch (length) {
        case 0: return b >= 0x80 && b <= 0x9F;
        case 1: return (b < 0x20 && b != '\n' && b != '\t') || b == 0x7F;
        default: break;
    }
    const std::uint32_t c = Utf8CodePoint(text, pos, length);
    return c <= kLastC1 || c == kLineSeparator || c == kParagraphSeparator || IsInvisible(c);
}

}  // namespace

std::string ForTerminal(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    ForTerminalInPieces(text, [&](const std::string& piece) {
        shown += piece;
        return true;
    });
    return shown;
}

std::string ForOneRow(const std::string& text) {
    std::string row = ForTerminal(text);
    std::replace_if(row.begin(), row.end(), [](char c) { return c == '\t' || c == '\n'; }, '?');
    return row;
}

void ForTerminalInPieces(const std::string& text, const std::function<bool(const std::string& piece)>& write) {
    std::string piece;
    std::size_t run = 0;  // where the bytes shown as they are began
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t sequence = Utf8SequenceLength(text, pos);
        const std::size_t length = sequence == 0 ? 1 : sequence;
        // The bytes so far and these ones, which the piece can only shrink.
        if (piece.size() + (pos - run) + length > kPiece) {
            piece.append(text, run, pos - run);
            run = pos;
            if (!write(piece)) return;
            piece.clear();
        }
        if (IsHidden(text, pos, sequence)) {
            piece.append(text, run, pos - run);
            piece += '?';
            run = pos + length;
        }
        pos += length;
    }
    piece.append(text, run, text.size() - run);
    if (!piece.empty()) write(piece);
}
