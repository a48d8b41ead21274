#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CompactJson.h"
#include "Outcome.h"

// Which records of the list are shown: all, the positive ones, or the
// negative (and neutral) ones.
enum FeedbackFilter { kAllFeedbacks = 0, kPositiveFeedbacks = 1, kNegativeFeedbacks = 2 };

// The feedback list read as a stream of records, with no tree: each
// record's members taken from the reply's bytes as they are scanned
// (CompactJson), in one pass that checks the whole reply before anything is
// printed. A reply that is not JSON throws NotJsonResponse(), one nested too
// deeply InvalidResponse("nested too deeply"), a record that is neither an
// object nor null, or whose "statustext" is no text, the refusal of Member
// or TextMember, and any value but a list or null "no feedback list": each
// in the order the reading meets it.

// Where a shown record and the values of its four lines stand in the reply
// (statustext, deal, date, comments): each value by its place from the
// record's start and its size; size 0 for an absent member, which shows as
// null, and kReadAgain for one whose text is not what the JSON library
// writes back (the record is then read again when its lines are made).
struct ShownRecord {
    static constexpr std::uint16_t kReadAgain = 0xFFFF;
    std::uint32_t at = 0, size = 0;
    std::uint16_t from[4] = {}, length[4] = {};
};

struct FeedbackTally {
    std::size_t total = 0;
    int positive = 0;
    int negative = 0;                // "negative" and "neutral"
    std::vector<std::size_t> shown;  // where the records the filter shows stand
    // The reply's value stands in its compact form already: the --json line
    // is that value, or the stretches of the records shown.
    bool compact = false;
    ReplySpan value;
    std::vector<ReplySpan> shownStretches;  // with a filter only
    // With lines: the records shown, for their lines; in blocks, which are
    // never copied as they grow, as the room of a vector would be.
    std::shared_ptr<std::deque<ShownRecord>> records = std::make_shared<std::deque<ShownRecord>>();
};

// Reads the list, counting its records and noting which the filter shows;
// with lines, also where their lines' values stand.
FeedbackTally ReadFeedbacks(const std::string& reply, int fb, bool lines);

// The list read while it comes, on the thread of the reply's reading (a
// FollowReply), and its tally kept when all of the reply came; a reading
// that fails there is left for tallyOf to do again, whose failure is told.
class FollowedFeedbacks {
public:
    FollowedFeedbacks(int fb, bool lines) : fb_(fb), lines_(lines) {}
    void follow(ArrivingText& text);
    // ReadFeedbacks(reply, fb, lines): the tally read as the reply came when
    // it was of this reply (taken once), read now otherwise.
    FeedbackTally tallyOf(const std::string& reply, bool lines);

private:
    const int fb_;
    const bool lines_;
    std::optional<FeedbackTally> tally_;
    ListRead read_;
    std::size_t size_ = 0;
};

// The lines of those records ("- deal: ..." and three more each, values as
// the JSON library writes them back), made as they are written.
Piece FeedbackLinesPiece(std::shared_ptr<const std::deque<ShownRecord>> records);
