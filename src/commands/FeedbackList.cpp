#include "FeedbackList.h"

#include <cstring>

#include "ArrivingText.h"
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
const std::pair<std::string_view, Member> kLines[] = {
    {"- deal: ", kDealMember}, {"  date: ", kDateMember}, {"  statustext: ", kStatusMember},
    {"  comments: ", kCommentsMember}};

constexpr std::string_view kNull = "null";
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
ShownRecord Located(const char* data, const std::vector<MemberRead>& members, ReplySpan element) {
    ShownRecord record;
    record.at = static_cast<std::uint32_t>(element.from);
    record.size = static_cast<std::uint32_t>(element.to - element.from);
    for (std::size_t k = 0; k < members.size(); ++k) {
        const MemberRead& member = members[k];
        if (!member.present) continue;
        const std::size_t from = member.value.from - element.from, length = member.value.to - member.value.from;
        const bool asIs = member.asIs && WrittenBackAsIs(std::string_view(data + member.value.from, length));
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

// A record's lines, made from the places its values stand.
class LinesOfRecords {
public:
    LinesOfRecords(const std::string& reply, const Put& put) : reply_(reply), writer_(put) {}

    // The four lines of a shown record: its values as they stand, or from a
    // second reading of the record alone, which cannot fail once it was read.
    void add(const ShownRecord& record) {
        std::string& text = writer_.text();
        if (ReadAgain(record)) {
            AppendReadAgain(record, text);
        } else {
            std::size_t size = 0;
            for (const auto& [label, member] : kLines)
                size += label.size() + (record.length[member] == 0 ? kNull.size() : record.length[member]) + 1;
            // One growth for the record, its eight pieces copied in after.
            const std::size_t from = text.size();
            text.resize(from + size);
            char* at = &text[from];
            for (const auto& [label, member] : kLines) {
                at = Copied(at, label);
                at = record.length[member] == 0
                         ? Copied(at, kNull)
                         : Copied(at, std::string_view(reply_).substr(record.at + record.from[member],
                                                                      record.length[member]));
                *at++ = '\n';
            }
        }
        writer_.partDone();
    }

    void finish() { writer_.finish(); }

private:
    const std::string& reply_;
    PartWriter writer_;

    static char* Copied(char* at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }

    void AppendReadAgain(const ShownRecord& record, std::string& out) const {
        const std::string alone = "[" + reply_.substr(record.at, record.size) + "]";
        ForEachRecord(alone, kCompactMembers, [&](RecordKind, const std::vector<MemberRead>& members, ReplySpan) {
            for (const auto& [label, member] : kLines) {
                out += label;
                AppendLibraryForm(members[member].compact, out);
                out += '\n';
            }
        });
    }
};

// The records counted and noted as readRecords(each) reads them; data is
// where the text stands.
template <class Read>
FeedbackTally Tallied(const char* data, int fb, bool lines, ListRead& read, Read readRecords) {
    FeedbackTally tally;
    std::size_t place = 0;
    read = readRecords([&](RecordKind kind, const std::vector<MemberRead>& members, ReplySpan element) {
        if (kind == RecordKind::kOther) throw NoObjectToHold(kStatus);
        const std::string_view status = members[kStatusMember].compact;
        if (!status.empty() && status != kNull && status[0] != '"') throw NotText(kStatus);
        const bool isPositive = status == kPositive;
        const bool isNegative = status == kNegative || status == kNeutral;
        tally.positive += isPositive;
        tally.negative += isNegative;
        const bool shown = fb == kAllFeedbacks || (fb == kPositiveFeedbacks && isPositive) ||
                           (fb == kNegativeFeedbacks && isNegative);
        if (shown && lines) tally.records->push_back(Located(data, members, element));
        if (shown && !lines && fb != kAllFeedbacks) {
            tally.shown.push_back(place);
            tally.shownStretches.push_back(element);
        }
        ++place;
    });
    return tally;
}

// What the reading of the records leaves to check of the whole reply.
FeedbackTally Checked(const std::string& reply, FeedbackTally tally, const ListRead& read) {
    if (read.cutShort) RequireReadableDepth(reply);
    if (!read.count) throw InvalidResponse("no feedback list");
    tally.total = *read.count;
    tally.compact = read.compact;
    tally.value = read.value;
    return tally;
}

}  // namespace

// The depth is checked as the records are read; a text refused on the way,
// or whose end past a NUL byte was left unread, is refused for its depth
// first, as a reading that checks it before all else refuses it.
FeedbackTally ReadFeedbacks(const std::string& reply, int fb, bool lines) {
    ListRead read;
    FeedbackTally tally;
    try {
        tally = Tallied(reply.data(), fb, lines, read,
                        [&](const EachRecord& each) { return ForEachRecord(reply, kMembers, each); });
    } catch (const Failure&) {
        RequireReadableDepth(reply);
        throw;
    }
    return Checked(reply, std::move(tally), read);
}

void FollowedFeedbacks::follow(ArrivingText& text) {
    FeedbackTally tally = Tallied(text.data(), fb_, lines_, read_, [&](const EachRecord& each) {
        return ForEachArrivingRecord(text, kMembers, each);
    });
    if (const std::optional<std::size_t> size = text.awaitEnd()) {
        tally_ = std::move(tally);
        size_ = *size;
    }
}

FeedbackTally FollowedFeedbacks::tallyOf(const std::string& reply, bool lines) {
    if (!tally_ || size_ != reply.size() || lines != lines_) return ReadFeedbacks(reply, fb_, lines);
    FeedbackTally tally = std::move(*tally_);
    tally_.reset();
    return Checked(reply, std::move(tally), read_);
}

Piece FeedbackLinesPiece(std::shared_ptr<const std::deque<ShownRecord>> records) {
    return MadePiece([records = std::move(records)](const std::string& reply, const Put& put) {
        LinesOfRecords lines(reply, put);
        for (const ShownRecord& record : *records) lines.add(record);
        lines.finish();
    });
}
