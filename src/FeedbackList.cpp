#include "FeedbackList.h"

#include <functional>

#include "AccountStatus.h"
#include "CompactJson.h"
#include "JsonWire.h"
#include "TextParts.h"

namespace {

constexpr char kStatus[] = "statustext";
// The members read of each record; the status comes first in both.
const std::vector<std::string_view> kCounted = {kStatus};
const std::vector<std::string_view> kShown = {kStatus, "deal", "date", "comments"};
enum Member { kStatusMember, kDealMember, kDateMember, kCommentsMember };

constexpr char kNull[] = "null";
// Integers of fewer digits fit the library's 64-bit ones, which it writes
// back as they are written.
constexpr std::size_t kSureIntegerDigits = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An integer the library writes back byte for byte: no "-0", no leading zero,
// few enough digits.
bool IsPlainInteger(const std::string& value) {
    const std::size_t first = value[0] == '-' ? 1 : 0;
    const std::size_t digits = value.size() - first;
    if (digits == 0 || digits > kSureIntegerDigits) return false;
    if (value[first] == '0') return digits == 1 && first == 0;
    for (std::size_t i = first; i < value.size(); ++i)
        if (!IsDigit(value[i])) return false;
    return true;
}

// A member's value as the library writes it back from its tree: its compact
// form is that for texts, literals and most integers; anything else is read
// into a tree of its own (objects sorted, numbers rewritten). Absent: null.
void AppendLibraryForm(const std::string& compact, std::string& out) {
    const char c = compact.empty() ? '\0' : compact[0];
    if (compact.empty())
        out += kNull;
    else if (c == '"' || c == 't' || c == 'f' || c == 'n' || IsPlainInteger(compact))
        out += compact;
    else
        out += JsonText(json::parse(compact));
}

// One record's line: the label, the value, the line end.
void AppendLine(const char* label, const std::string& compact, std::string& out) {
    out += label;
    AppendLibraryForm(compact, out);
    out += '\n';
}

using EachShown = std::function<void(const std::vector<std::string>& members)>;

// The reading itself; each shown record's members go to shown, when given.
// The depth is checked as the records are read; a text refused on the way,
// or whose end past a NUL byte was left unread, is refused for its depth
// first, as a reading that checks it before all else refuses it.
FeedbackTally Read(const std::string& reply, int fb, const EachShown& shown) {
    FeedbackTally tally;
    std::size_t place = 0;
    const auto each = [&](RecordKind kind, const std::vector<std::string>& members, ReplySpan element) {
        if (kind == RecordKind::kOther) throw NoObjectToHold(kStatus);
        const std::string& status = members[kStatusMember];
        if (!status.empty() && status != kNull && status[0] != '"') throw NotText(kStatus);
        const bool isPositive = status == "\"positive\"";
        const bool isNegative = status == "\"negative\"" || status == "\"neutral\"";
        tally.positive += isPositive;
        tally.negative += isNegative;
        if (fb == kAllFeedbacks || (fb == kPositiveFeedbacks && isPositive) ||
            (fb == kNegativeFeedbacks && isNegative)) {
            tally.shown.push_back(place);
            if (fb != kAllFeedbacks) tally.shownStretches.push_back(element);
            if (shown) shown(members);
        }
        ++place;
    };
    ListRead read;
    try {
        read = ForEachRecord(reply, shown ? kShown : kCounted, each);
    } catch (const Failure&) {
        RequireReadableDepth(reply);
        throw;
    }
    if (read.cutShort) RequireReadableDepth(reply);
    if (!read.count) throw InvalidResponse("no feedback list");
    tally.total = *read.count;
    tally.compact = read.compact;
    tally.value = read.value;
    return tally;
}

}  // namespace

FeedbackTally ReadFeedbacks(const std::string& reply, int fb) { return Read(reply, fb, {}); }

Piece FeedbackLinesPiece(int fb) {
    return MadePiece([fb](const std::string& reply, const Put& put) {
        PartWriter writer(put);
        std::string& text = writer.text();
        Read(reply, fb, [&](const std::vector<std::string>& members) {
            AppendLine("- deal: ", members[kDealMember], text);
            AppendLine("  date: ", members[kDateMember], text);
            AppendLine("  statustext: ", members[kStatusMember], text);
            AppendLine("  comments: ", members[kCommentsMember], text);
            writer.partDone();
        });
        writer.finish();
    });
}
