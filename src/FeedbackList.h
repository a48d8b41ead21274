#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Outcome.h"

// The feedback list read as a stream of records, with no tree: each
// record's members taken from the reply's bytes as they are scanned
// (CompactJson), so that a long list costs about one pass over its text.
// A reply that is not JSON throws NotJsonResponse(), one nested too deeply
// InvalidResponse("nested too deeply"), a record that is neither an object
// nor null, or whose "statustext" is no text, the refusal of Member or
// TextMember, and any value but a list or null "no feedback list": each in
// the order the reading meets it.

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
};

// Reads the list, counting its records and noting which the filter shows.
FeedbackTally ReadFeedbacks(const std::string& reply, int fb);

// The lines of the records the filter shows ("- deal: ..." and three more
// each, values as the JSON library writes them back), made as they are
// written from a reply that ReadFeedbacks has read.
Piece FeedbackLinesPiece(int fb);
