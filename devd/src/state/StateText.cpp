/*
 * Writes the state as text in three shapes: a snapshot of sealed lines, one sealed line for a
 * change, and a plain JSON document. SnapshotText writes a head and lets several threads write the
 * lines that follow it, while RecordLine and StateDocument build their lists within one string.
 * Lines are left open until SealLine finishes them.
 */
#include "StateText.h"

#include "JournalLine.h"
#include "Parallel.h"
#include "StateCodec.h"

namespace devd {

const char* const kFormat = "velk-devd state 3";
const char* const kFormatTwo = "velk-devd state 2";
const char* const kFormatOne = "velk-devd state 1";

namespace {

template <class Ptr>
void AppendList(std::string& out, const char* name, const std::vector<Ptr>& values) {
    out += ",\"";
    out += name;
    out += "\":[";
    bool first = true;
    for (const Ptr& v : values) {
        // A null pointer is left out, so `first` rather than the position decides on the comma:
        // null, a, b gives [a,b].
        if (!v) continue;
        if (!first) out += ',';
        first = false;
        AppendJson(out, *v);
    }
    out += ']';
}

// About what a deal or an account takes as a line, to make room beforehand.
constexpr size_t kLineBytes = 340;

template <class Ptr>
void AppendLines(Parts& text, const std::vector<Ptr>& values) {
    // Each chunk fills a string of its own, so the threads share no buffer, and the strings are
    // taken in chunk order, which keeps the order of `values`. No pointer may be null here: the
    // head counts a line for each.
    std::vector<std::string> parts(ChunksFor(values.size()));
    ForChunks(values.size(), parts.size(), [&](size_t chunk, size_t begin, size_t end) {
        std::string& part = parts[chunk];
        part.reserve((end - begin) * kLineBytes);
        for (size_t i = begin; i < end; ++i) {
            const size_t start = part.size();
            AppendJson(part, *values[i]);
            part.pop_back();  // the closing brace: the checksum goes before it
            SealLine(part, start);
        }
    });
    for (std::string& part : parts) text.push_back(std::move(part));
}

}  // namespace

Parts SnapshotText(const Snapshot& snapshot, long long seq) {
    std::string head = LineStart(seq) + ",\"format\":\"" + kFormat +
                       "\",\"feedbackSeq\":" + std::to_string(snapshot.feedbackSeq) +
                       ",\"deals\":" + std::to_string(snapshot.deals.size()) +
                       ",\"accounts\":" + std::to_string(snapshot.accounts.size());
    SealLine(head);
    Parts text{std::move(head)};
    AppendLines(text, snapshot.deals);
    AppendLines(text, snapshot.accounts);
    return text;
}

std::string RecordLine(const Change& change, long long seq) {
    std::vector<DealPtr> deals;
    for (const Change::DealEdit& e : change.deals) deals.push_back(e.after);
    std::vector<AccountPtr> accounts;
    for (const Change::AccountEdit& e : change.accounts) accounts.push_back(e.after);
    std::string line = LineStart(seq) + ",\"feedbackSeq\":" + std::to_string(change.feedbackSeq);
    if (!deals.empty()) AppendList(line, "deals", deals);
    if (!accounts.empty()) AppendList(line, "accounts", accounts);
    SealLine(line);
    return line;
}

std::string StateDocument(const Snapshot& snapshot) {
    std::string document = std::string("{\"format\":\"") + kFormat +
                           "\",\"feedbackSeq\":" + std::to_string(snapshot.feedbackSeq);
    AppendList(document, "deals", snapshot.deals);
    AppendList(document, "accounts", snapshot.accounts);
    return document + "}";
}

}  // namespace devd
