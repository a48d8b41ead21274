#pragma once
#include <string>
#include <vector>

#include "Exchange.h"
#include "Outcome.h"

// The earlier roads of the replies that are now made as they are written,
// kept as the oracles of the new ones: the same output byte for byte, the
// same refusal lines.

// The feedback list read element by element into trees (OldListReader),
// its lines held in the text.
Outcome OldFeedbacksReply(const Exchange& exchange, int fb);

// The --json line held whole: made in one pass into room of its own, each
// payload decoded (and cleaned) whole.
std::string OldReplyJsonLine(const std::string& reply, PayloadForm form);
std::string OldElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places);

// The --json line the earlier road printed for a reply half's outcome read
// from reply: the elements at its places, or the whole reply.
std::string OldJsonLineOf(const Outcome& out, const std::string& reply);
