/*
 * Assembles the JSON text of the state file's lines. The members are first built as a string
 * without braces, which SealedLine then numbers and seals, or which StateDocument wraps in braces
 * itself. SnapshotLine and StateDocument share SnapshotMembers, so both forms hold the same
 * members.
 */
#include "StateText.h"

#include "JournalLine.h"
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
        // Skipped before `first` is touched, so a null followed by one value gives no stray comma.
        if (!v) continue;
        if (!first) out += ',';
        first = false;
        AppendJson(out, *v);
    }
    out += ']';
}

std::string SnapshotMembers(const Snapshot& s) {
    std::string out = std::string("\"format\":\"") + kFormat + "\",\"feedbackSeq\":" + std::to_string(s.feedbackSeq);
    // An estimate that spares regrowth; longer entries still fit.
    out.reserve(out.size() + 320 * s.deals.size() + 128 * s.accounts.size());
    AppendList(out, "deals", s.deals);
    AppendList(out, "accounts", s.accounts);
    return out;
}

}  // namespace

std::string SnapshotLine(const Snapshot& snapshot, long long seq) { return SealedLine(seq, SnapshotMembers(snapshot)); }

std::string RecordLine(const Change& change, long long seq) {
    std::vector<DealPtr> deals;
    for (const Change::DealEdit& e : change.deals) deals.push_back(e.after);
    std::vector<AccountPtr> accounts;
    for (const Change::AccountEdit& e : change.accounts) accounts.push_back(e.after);
    std::string members = "\"feedbackSeq\":" + std::to_string(change.feedbackSeq);
    // This tests the edits, not the values: an edit whose `after` is null still writes the list,
    // if need be as [].
    if (!deals.empty()) AppendList(members, "deals", deals);
    if (!accounts.empty()) AppendList(members, "accounts", accounts);
    return SealedLine(seq, members);
}

std::string StateDocument(const Snapshot& snapshot) { return "{" + SnapshotMembers(snapshot) + "}"; }

}  // namespace devd
