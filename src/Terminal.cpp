#include "Terminal.h"

#include "Utf8.h"

namespace {

constexpr std::size_t kPiece = 1 << 16;

bool IsHiddenCodePoint(std::uint32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// Whether the bytes at pos, length of them (a UTF-8 sequence, or one byte
// that is none), are shown as "?".
bool IsHidden(const std::string& text, std::size_t pos, std::size_t length) {
    const auto b = static_cast<unsigned char>(text[pos]);
    switch (length) {
        case 0: return b >= 0x80 && b <= 0x9F;
        case 1: return (b < 0x20 && b != '\n' && b != '\t') || b == 0x7F;
        case 2: return b == 0xC2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F;  // U+0080..U+009F
        case 3:
            return IsHiddenCodePoint((b & 0x0Fu) << 12 | (static_cast<unsigned char>(text[pos + 1]) & 0x3Fu) << 6 |
                                     (static_cast<unsigned char>(text[pos + 2]) & 0x3Fu));
        default: return false;
    }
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
