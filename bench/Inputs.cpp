/*
 * Builds reply texts by cycling through a fixed word table, using neither clock nor random source,
 * so equal arguments give equal text. Words is the common core: PlainText and DenseMarkup differ
 * only in which words they tag, and the two envelope builders feed on them after PayloadFor has
 * turned a reply size into a payload size. The feedback and deal replies are built as JSON values
 * and dumped.
 */
#include "Inputs.h"

#include <nlohmann/json.hpp>

#include "StandIn.h"

namespace {

const char* const kWords[] = {"deal", "escrow", "seller", "paid", "bitcoin", "refund", "a", "customer"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Appends words separated by blanks until text holds bytes; wrap(i) decides
// which word goes between tags.
template <typename Wrap>
std::string Words(std::size_t bytes, Wrap wrap) {
    std::string text;
    // The last round starts below bytes and adds at most 16 characters (3 + 8 + 4 + 1), so 32
    // spare ones avoid a reallocation.
    text.reserve(bytes + 32);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        const bool tagged = wrap(i);
        if (tagged) text += "<b>";
        text += kWords[i % kWordCount];
        if (tagged) text += "</b>";
        text += i % 13 == 12 ? '\n' : ' ';
    }
    // Cuts the overshoot to the exact size; the cut can fall inside a word or a tag.
    text.resize(bytes);
    return text;
}

// Payload bytes that make an envelope of about replyBytes: base64 takes four
// characters for three bytes.
std::size_t PayloadFor(std::size_t replyBytes) { return replyBytes / 4 * 3; }

}  // namespace

std::string PlainText(std::size_t bytes) {
    return Words(bytes, [](std::size_t) { return false; });
}

std::string DenseMarkup(std::size_t bytes) {
    const std::string open = "<pre>";
    const std::string close = "</pre>";
    // The two tags take 11 characters, so 1024 leaves 1013 for the words. At 11 or fewer the guard
    // gives 0, where the unsigned subtraction would wrap.
    std::size_t inner = bytes > open.size() + close.size() ? bytes - open.size() - close.size() : 0;
    return open + Words(inner, [](std::size_t i) { return i % 2 == 1; }) + close;
}

std::string MixedBytes(std::size_t bytes) {
    std::string text(bytes, '\0');
    // 37 is odd, so each run of 256 indexes yields every byte value once; i / 256 shifts the next
    // run by one, so index 256 gives 1, not 0.
    for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    return text;
}

// The argument counts bytes before encoding: 768 come out as 1024 characters.
std::string Base64Text(std::size_t bytes) { return Base64(PlainText(bytes)); }

std::string StatusEnvelope(std::size_t replyBytes) {
    return Envelope(true, "Account found", DenseMarkup(PayloadFor(replyBytes)));
}

std::string DealStatusEnvelope(std::size_t replyBytes) {
    return Envelope(true, "", PlainText(PayloadFor(replyBytes)));
}

std::string FeedbackList(std::size_t records) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < records; ++i) {
        // The negative test comes first, so record 34, which meets both conditions, is negative.
        const char* status = i % 5 == 4 ? "negative" : i % 7 == 6 ? "neutral" : "positive";
        list.push_back({{"deal", "D" + std::to_string(100000 + i)},
                        {"date", "2026-12-" + std::to_string(10 + i % 18) + " 12:00:00 UTC"},
                        {"statustext", status},
                        {"comments", "Quick and honest, item as described, would deal again " + std::to_string(i)},
                        {"sellercode", "1BoatSLRHtKNngkdXEeobR76b53LETtpyT"}});
    }
    return list.dump();
}

std::string FeedbackListOfSize(std::size_t replyBytes) {
    constexpr std::size_t kSample = 100;
    // The average over a small sample turns a size into a record count; a size below one record
    // gives an empty list.
    const std::size_t perRecord = FeedbackList(kSample).size() / kSample;
    return FeedbackList(replyBytes / perRecord);
}

std::string DealLookupReply(std::size_t replyBytes) {
    nlohmann::json deal = {
        {"at", "1BoatSLRHtKNngkdXEeobR76b53LETtpyT"},
        {"type", "escrow"},
        {"date", "2026-12-20 06:00:00 UTC"},
        {"salt", "5f2b"},
        {"seller", {{"code", "1Seller1111111111111111111111111"}, {"signature", ""}}},
        {"customer", {{"code", "1Customer111111111111111111111111"}}},
        {"payment", {{"sum", 50000}, {"until", "2026-12-27 06:00:00 UTC"}, {"status", "Paid"}}},
        {"feedback", {{"leave_before", "2027-01-20 06:00:00 UTC"}, {"comments", ""}}},
        {"description", PlainText(replyBytes)},
    };
    nlohmann::json reply = {{"result", {{"success", true}, {"message", "Deal found"}}},
                            {"payload", Base64("<pre>Deal found</pre>")},
                            {"deal", deal}};
    return reply.dump();
}
