#include "Outcome.h"

#include "base64.h"

namespace {

// Parts of a decoded stretch; a whole one is held never.
constexpr std::size_t kDecodedPart = 1 << 16;
constexpr std::size_t kLongestSequence = 4;

// How many bytes a sequence that this byte leads may take: 1 for ASCII and
// for bytes that lead none.
std::size_t LeadLength(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 1;
}

// Where text ends but for a sequence that the bytes after it may complete.
std::size_t EndOfWholeSequences(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= kLongestSequence && back <= size; ++back) {
        const auto b = static_cast<unsigned char>(text[size - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        return LeadLength(b) > back ? size - back : size;
    }
    return size;
}

// The decoded stretch to put in parts; the bytes of a sequence that a part
// would cut off wait for the next one.
void PutDecoded(std::string_view base64, const std::function<void(std::string_view)>& put) {
    std::string part;
    part.reserve(kDecodedPart / 4 * 3 + kLongestSequence + 2);
    base64_decode_in_parts(base64, kDecodedPart, part, [&] {
        const std::size_t whole = EndOfWholeSequences(part);
        put(std::string_view(part).substr(0, whole));
        part.erase(0, whole);
    });
    if (!part.empty()) put(part);
}

std::string_view Stretch(const std::string& text, ReplySpan span) {
    return std::string_view(text).substr(span.from, span.to - span.from);
}

}  // namespace



void ForEachPrinted(const Pieces& pieces, const std::string& reply, const std::string& text,
                    const std::function<void(std::string_view)>& put) {
    for (const Piece& piece : pieces) switch (piece.of) {
            case Piece::Of::kOwn: put(piece.text); break;
            case Piece::Of::kReply: put(reply); break;
            case Piece::Of::kDecoded: PutDecoded(Stretch(reply, piece.span), put); break;
            case Piece::Of::kTextLine: put(std::string_view(text).substr(0, text.empty() ? 0 : text.size() - 1)); break;
        }
}

std::string Flattened(const Pieces& pieces, const std::string& reply, const std::string& text) {
    std::string all;
    ForEachPrinted(pieces, reply, text, [&](std::string_view part) { all += part; });
    return all;
}

std::string PrintedText(const Outcome& out) {
    return Flattened(out.preface, out.reply, out.text) + out.text + Flattened(out.tail, out.reply, out.text);
}

std::string TextOf(const Outcome& out, const std::string& reply) {
    std::string text = out.decodedHead ? Flattened({DecodedPiece(*out.decodedHead)}, reply) : "";
    return text + out.text;
}

std::string Joined(std::initializer_list<std::string_view> texts) {
    std::size_t size = 0;
    for (std::string_view text : texts) size += text.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view text : texts) joined += text;
    return joined;
}
