/*
 * Measures text in terminal columns by walking it one character at a time. Both functions step by
 * At, whose length is at least one byte, so their loops also end on broken UTF-8.
 */
#include "TextWidth.h"

#include "CodePoints.h"
#include "Utf8.h"

namespace {

// The columns and bytes of the character at pos.
struct Character {
    std::size_t columns, length;
};

Character At(std::string_view text, std::size_t pos) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) return {1, 1};
    return {Columns(Utf8CodePoint(text, pos, length)), length};
}

}  // namespace

std::size_t TextWidth(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Character c = At(text, pos);
        columns += c.columns;
        pos += c.length;
    }
    return columns;
}

std::size_t FittingLength(std::string_view text, std::size_t columns) {
    std::size_t used = 0, pos = 0;
    while (pos < text.size()) {
        const Character c = At(text, pos);
        // Stops at the first character that does not fit rather than when the room is used up, so
        // a mark of no width after the last kept character still joins it.
        if (used + c.columns > columns) break;
        used += c.columns;
        pos += c.length;
    }
    return pos;
}
