#include "TextParts.h"

#include "Utf8.h"
#include "base64.h"
#include "cleanHtml.h"

PartWriter::PartWriter(const Put& put) : put_(put) { text_.reserve(kTextPart + kTextPart / 4); }

void PartWriter::partDone() {
    if (text_.size() >= kTextPart) handOn(WholeSequencesEnd(text_));
}

void PartWriter::add(std::string_view text) {
    if (text.size() < kTextPart) {
        text_ += text;
        partDone();
        return;
    }
    finish();
    put_(text);
}

void PartWriter::finish() { handOn(text_.size()); }

void PartWriter::handOn(std::size_t upTo) {
    if (upTo > 0) put_(std::string_view(text_).substr(0, upTo));
    text_.erase(0, upTo);
}

namespace {

// The decoded text of base64 in parts, as they come.
void ForEachDecodedPart(std::string_view base64, const Put& put) {
    std::string part;
    part.reserve(kTextPart / 4 * 3 + 2);
    base64_decode_in_parts(base64, kTextPart, part, [&] {
        put(part);
        part.clear();
    });
}

}  // namespace

void PutDecoded(std::string_view base64, const Put& put) {
    // Decoded onto what a part cut off, and handed on from there: no copy.
    std::string part;
    part.reserve(kTextPart / 4 * 3 + kLongestUtf8Sequence + 2);
    base64_decode_in_parts(base64, kTextPart, part, [&] {
        const std::size_t whole = WholeSequencesEnd(part);
        put(std::string_view(part).substr(0, whole));
        part.erase(0, whole);
    });
    if (!part.empty()) put(part);
}

void PutCleaned(std::string_view base64, const Put& put) {
    HtmlCuts cuts;
    ForEachDecodedPart(base64, [&](std::string_view part) { cuts.see(part); });
    PartWriter writer(put);
    HtmlCleaner cleaner(cuts.done());
    ForEachDecodedPart(base64, [&](std::string_view part) {
        cleaner.clean(part, writer.text());
        writer.partDone();
    });
    writer.finish();
}
