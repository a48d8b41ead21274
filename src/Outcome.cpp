/*
 * Assembles what a command prints: preface, text, then tail, with the held reply put in wherever a
 * piece stands for it.
 */
#include "Outcome.h"

Failure InvalidResponse(const std::string& why) { return Failure("Invalid response from the server: " + why); }

std::string Flattened(const Pieces& pieces, const std::string& reply) {
    std::string all;
    for (const Piece& piece : pieces) all += piece.isReply ? reply : piece.text;
    return all;
}

std::string PrintedText(const Outcome& out) {
    return Flattened(out.preface, out.reply) + out.text + Flattened(out.tail, out.reply);
}

std::string Joined(std::initializer_list<std::string_view> texts) {
    // The sizes are summed first so that the appends below never reallocate.
    std::size_t size = 0;
    for (std::string_view text : texts) size += text.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view text : texts) joined += text;
    return joined;
}
