#include "FeedbackList.h"

#include "CompactJson.h"
#include "JsonWire.h"
#include "TextParts.h"

namespace {

constexpr char kStatus[] = "statustext";
enum Member { kStatusMember, kDealMember, kDateMember, kCommentsMember };
// Every record's members; the status with its compact form, which is read.
const RecordMembers kMembers{{kStatus, "deal", "date", "comments"}, 1};
// A record read again: every member's compact form.
const RecordMembers kCompactMembers{kMembers.names, kMembers.names.size()};
// A record's lines, in order.
const std::pair<const char*, Member> kLines[] = {
    {"- deal: ", kDealMember}, {"  date: ", kDateMember}, {"  statustext: ", kStatusMember},
    {"  comments: ", kCommentsMember}};

constexpr char kNull[] = "null";
// The statuses that count, in their compact forms.
constexpr std::string_view kPositive = "\"positive\"", kNegative = "\"negative\"", kNeutral = "\"neutral\"";
// Integers of fewer digits fit the library's 64-bit ones, which it writes
// back as they are written.
constexpr std::size_t kSureIntegerDigits = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An integer the library writes back byte for byte: no "-0", no leading zero,
// few enough digits.
bool IsPlainInteger(std::string_view value) {
    const std::size_t first = value[0] == '-' ? 1 : 0;
    const std::size_t digits = value.size() - first;
    if (digits == 0 || digits > kSureIntegerDigits) return false;
    if (value[first] == '0') return digits == 1 && first == 0;
    for (std::size_t i = first; i < value.size(); ++i)
        if (!IsDigit(value[i])) return false;
    return true;
}

// A compact form that the library writes back as it is: texts, literals and
// most integers (objects it sorts, other numbers it rewrites).
bool WrittenBackAsIs(std::string_view compact) {
    const char c = compact[0];
    return c == '"' || c == 't' || c == 'f' || c == 'n' || IsPlainInteger(compact);
}

// A member's value as the library writes it back from its tree; absent: null.
void AppendLibraryForm(const std::string& compact, std::string& out) {
    if (compact.empty())
        out += kNull;
    else if (WrittenBackAsIs(compact))
        out += compact;
    else
        out += JsonText(json::parse(compact));
}

// Where a shown record's values stand, as read.
ShownRecord Located(const std::string& reply, const std::vector<MemberRead>& members, ReplySpan element) {
    ShownRecord record;
    record.at = static_cast<std::uint32_t>(element.from);
    record.size = static_cast<std::uint32_t>(element.to - element.from);
    for (std::size_t k = 0; k < members.size(); ++k) {
        const MemberRead& member = members[k];
        if (!member.present) continue;
        const std::size_t from = member.value.from - element.from, length = member.value.to - member.value.from;
        const bool asIs = member.asIs && WrittenBackAsIs(std::string_view(reply).substr(member.value.from, length));
        if (!asIs || from >= ShownRecord::kReadAgain || length >= ShownRecord::kReadAgain) {
            record.length[k] = ShownRecord::kReadAgain;
            continue;
        }
        record.from[k] = static_cast<std::uint16_t>(from);
        record.length[k] = static_cast<std::uint16_t>(length);
    }
    return record;
}

bool ReadAgain(const ShownRecord& record) {
    for (std::uint16_t length : record.length)
        if (length == ShownRecord::kReadAgain) return true;
    return false;
}

// The four lines of a shown record: its values as they stand, or from a
// second reading of the record alone, which cannot fail once it was read.
void AppendLines(const std::string& reply, const ShownRecord& record, std::string& out) {
    if (ReadAgain(record)) {
        const std::string alone = "[" + reply.substr(record.at, record.size) + "]";
        ForEachRecord(alone, kCompactMembers, [&](RecordKind, const std::vector<MemberRead>& members, ReplySpan) {
            for (const auto& [label, member] : kLines) {
                out += label;
                AppendLibraryForm(members[member].compact, out);
                out += '\n';
            }
        });
        return;
    }
    for (const auto& [label, member] : kLines) {
        out += label;
        if (record.length[member] == 0)
            out += kNull;
        else
            out.append(reply, record.at + record.from[member], record.length[member]);
        out += '\n';
    }
}

}  // namespace

// The depth is checked as the records are read; a text refused on the way,
// or whose end past a NUL byte was left unread, is refused for its depth
// first, as a reading that checks it before all else refuses it.
FeedbackTally ReadFeedbacks(const std::string& reply, int fb, bool lines) {
    FeedbackTally tally;
    std::size_t place = 0;
    const auto each = [&](RecordKind kind, const std::vector<MemberRead>& members, ReplySpan element) {
        if (kind == RecordKind::kOther) throw NoObjectToHold(kStatus);
        const std::string_view status = members[kStatusMember].compact;
        if (!status.empty() && status != kNull && status[0] != '"') throw NotText(kStatus);
        const bool isPositive = status == kPositive;
        const bool isNegative = status == kNegative || status == kNeutral;
        tally.positive += isPositive;
        tally.negative += isNegative;
        const bool shown = fb == kAllFeedbacks || (fb == kPositiveFeedbacks && isPositive) ||
                           (fb == kNegativeFeedbacks && isNegative);
        if (shown && lines) tally.records->push_back(Located(reply, members, element));
        if (shown && !lines && fb != kAllFeedbacks) {
            tally.shown.push_back(place);
            tally.shownStretches.push_back(element);
        }
        ++place;
    };
    ListRead read;
    try {
        read = ForEachRecord(reply, kMembers, each);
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

Piece FeedbackLinesPiece(std::shared_ptr<const std::deque<ShownRecord>> records) {
    return MadePiece([records = std::move(records)](const std::string& reply, const Put& put) {
        PartWriter writer(put);
        for (const ShownRecord& record : *records) {
            AppendLines(reply, record, writer.text());
            writer.partDone();
        }
        writer.finish();
    });
}
