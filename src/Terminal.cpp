#include "Terminal.h"

#include "Utf8.h"

namespace {

bool IsControl(const std::string& text, std::size_t pos, std::size_t length) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (length == 1) return (b < 0x20 && b != '\n' && b != '\t') || b == 0x7F;
    // U+0080..U+009F
    return length == 2 && b == 0xC2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F;
}

}  // namespace

std::string ForTerminal(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0) {
            shown += text[pos++];
        } else if (IsControl(text, pos, length)) {
            shown += '?';
            pos += length;
        } else {
            shown.append(text, pos, length);
            pos += length;
        }
    }
    return shown;
}
