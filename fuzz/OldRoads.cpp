/*
 * Rebuilds the output of the feedback list and of the --json line from a reply held whole.
 * OldFeedbacksReply tallies and prints the records and notes the places of those a filter shows.
 * OldJsonLineOf later uses these places to choose between writing single elements and writing the
 * whole reply, so it must be given the same reply text.
 */
#include "OldRoads.h"

#include "AccountStatus.h"
#include "CompactJson.h"
#include "JsonWire.h"
#include "OldListReader.h"
#include "base64.h"
#include "cleanHtml.h"

Outcome OldFeedbacksReply(const Exchange& exchange, int fb) {
    int positive = 0;
    int negative = 0;
    std::string text;
    std::vector<std::size_t> shownPlaces;
    std::size_t place = 0;
    const std::size_t total = ForEachElement(
        exchange.reply,
        [&](json&& record) {
            const json& status = Member(record, "statustext");
            // An absent or null status may pass: it counts in the total but as neither positive
            // nor negative.
            if (!status.is_null() && !status.is_string()) throw InvalidResponse("\"statustext\" is not text");
            const bool isPositive = status == "positive";
            const bool isNegative = status == "negative" || status == "neutral";
            positive += isPositive;
            negative += isNegative;
            const bool shown = fb == kAllFeedbacks || (fb == kPositiveFeedbacks && isPositive) ||
                               (fb == kNegativeFeedbacks && isNegative);
            if (shown) shownPlaces.push_back(place);
            if (shown) {
                text += "- deal: " + JsonText(Member(record, "deal")) + "\n";
                text += "  date: " + JsonText(Member(record, "date")) + "\n";
                text += "  statustext: " + JsonText(status) + "\n";
                text += "  comments: " + JsonText(Member(record, "comments")) + "\n";
            }
            // Counts hidden records too, since places index the reply's list: positive, neutral,
            // positive under the negative filter gives places {1}, with total 3, positive 2 and
            // negative 1.
            ++place;
        },
        "no feedback list");
    text += "------------Summary--------------\n";
    text += "total: " + std::to_string(total) + "\n";
    text += "positive: " + std::to_string(positive) + "\n";
    text += "neegative: " + std::to_string(negative) + "\n";
    Outcome out{std::move(text += '\n'), 0};
    out.debug = DebugView{true, kTheReply, kTheReply, /*payloadIsText=*/true};
    out.json = JsonView{PayloadForm::kDecoded};
    // Left unset when all records are shown, which selects the whole reply. A filter that matches
    // nothing still sets an empty list, so the two cases stay distinct.
    if (fb != kAllFeedbacks) out.json->places = std::move(shownPlaces);
    return out;
}

std::string OldReplyJsonLine(const std::string& reply, PayloadForm form) {
    std::string line;
    AppendCompact(reply, line, [form](std::string_view encoded, std::string& out) {
        const std::string decoded = base64_decode(encoded);
        out += form == PayloadForm::kCleaned ? cleanup_html(decoded) : decoded;
    });
    return line + "\n";
}

std::string OldElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places) {
    std::string line;
    AppendCompactElements(reply, places, line);
    return line + "\n";
}

std::string OldJsonLineOf(const Outcome& out, const std::string& reply) {
    // Needs out.json to be set, as it is read without a test.
    if (out.json->places) return OldElementsJsonLine(reply, *out.json->places);
    return OldReplyJsonLine(reply, out.json->form);
}
