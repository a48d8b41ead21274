#include "Outcome.h"

#include "TextParts.h"

namespace {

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
            case Piece::Of::kCleaned: PutCleaned(Stretch(reply, piece.span), put); break;
            case Piece::Of::kTextLine: put(std::string_view(text).substr(0, text.empty() ? 0 : text.size() - 1)); break;
            case Piece::Of::kMade: piece.made(reply, put); break;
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

Pieces HeadPieces(const Outcome& out) {
    Pieces pieces;
    if (out.decodedHead) {
        pieces.push_back(DecodedPiece(*out.decodedHead));
        if (out.headForm == PayloadForm::kCleaned) pieces.back().of = Piece::Of::kCleaned;
    }
    pieces.insert(pieces.end(), out.lead.begin(), out.lead.end());
    return pieces;
}

std::string TextOf(const Outcome& out, const std::string& reply) { return Flattened(HeadPieces(out), reply) + out.text; }

std::string Joined(std::initializer_list<std::string_view> texts) {
    std::size_t size = 0;
    for (std::string_view text : texts) size += text.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view text : texts) joined += text;
    return joined;
}
