/*
 * Builds, from the raw reply text, the outcome or request body that a command's reply half is
 * compared with. The printed forms settle an empty reply first, then parse into a tree they may
 * change, look members up and join the text. Looking up an absent member inserts null, and a null
 * turns into an object when a name is looked up in it, so missing parts print as null instead of
 * failing. Wrong kinds throw a library error, which passes out to the caller. The body forms edit
 * or copy the deal of a lookup reply and dump it.
 */
#include "ReplyReference.h"

#include <regex>

#include "JsonWire.h"
#include "base64.h"
#include "cleanHtml.h"

namespace {

// A reply of the wrong shape that no inserting lookup would notice.
struct Unreadable : json::exception {
    // The library's exception constructor is protected, so a derived type is needed to throw one
    // by hand. Callers that catch json::exception then treat both kinds alike.
    Unreadable() : json::exception(0, "unreadable reply") {}
};

const Outcome kNoResponse{"No response from the server.\n", 1};

// Null reads as empty text; a number, array or object throws in get.
std::string Text(const json& value) { return value.is_null() ? std::string() : value.get<std::string>(); }

// The reply is not const because the lookups may insert: "{}" gives "success: null" and "message:
// null". Text members keep their JSON quotes, since dump writes them.
std::string Lines(json& reply) {
    json& result = reply["result"];
    return "success: " + result["success"].dump() + "\nmessage: " + result["message"].dump() + "\n";
}

// The word must stand between non-alphanumeric characters or the ends of the text, so "Paid."
// counts and "Paid2" does not. The pattern is compiled once, on first use.
bool NamesPaid(const std::string& decoded) {
    static const std::regex paid("(^|[^A-Za-z0-9])(Paid|Completed|Executed)([^A-Za-z0-9]|$)");
    return std::regex_search(decoded, paid);
}

// The record's times lose their first " UTC"; absent or null ones stay so.
void DropUtc(json& obj, const char* key) {
    // Testing with contains first keeps an absent time absent; a plain lookup would add a null
    // member to the body.
    if (!obj.contains(key) || obj[key].is_null()) return;
    std::string time = obj[key].get<std::string>();
    const std::size_t at = time.find(" UTC");
    if (at != std::string::npos) time.erase(at, 4);
    obj[key] = time;
}

void DropUtcIn(json& deal, const char* object, const char* key) {
    if (!deal.contains(object) || deal[object].is_null()) return;
    // DropUtc would pass silently over a text or number here, because contains is false for
    // anything but an object.
    if (!deal[object].is_object()) throw Unreadable();
    DropUtc(deal[object], key);
}

void DropUtcFromTimes(json& deal) {
    DropUtc(deal, "date");
    DropUtcIn(deal, "feedback", "leave_before");
    DropUtcIn(deal, "payment", "until");
}

// An absent deal comes out of the lookup as null. With allowAbsent it is returned so, and the
// caller's own lookups then turn it into an object.
json Deal(const std::string& lookupReply, bool allowAbsent) {
    json reply = json::parse(lookupReply);
    json deal = reply["deal"];
    if (deal.is_object() || (allowAbsent && deal.is_null())) return deal;
    throw Unreadable();
}

}  // namespace

Outcome StatusForm(const std::string& reply) {
    if (reply.empty()) return kNoResponse;
    json data = json::parse(reply);
    const std::string decoded = base64_decode(Text(data["payload"]));
    const json& success = data["result"]["success"];
    // Absent or null success means exit code 1, while a value such as 1 or "true" throws, as get
    // does not convert it to a boolean.
    const bool succeeded = !success.is_null() && success.get<bool>();
    return {cleanup_html(decoded) + "\n", succeeded ? 0 : 1};
}

Outcome InfoForm(const std::string& reply, const std::string& bkaddress) {
    if (reply.empty()) return kNoResponse;
    json profile = json::parse(reply);
    std::string text = "bitcoin: " + bkaddress + "\n";
    text += "btckey: " + Text(profile["btckey"]) + "\n";
    json& list = profile["bitmessages"];
    // An empty object would otherwise pass as an empty list, since empty() is true for both.
    if (!list.is_null() && !list.is_array()) throw Unreadable();
    text += "bitmessage: " + (list.empty() ? std::string() : Text(list[0])) + "\n";
    text += "pgpkey: " + Text(profile["pgpkey"]) + "\n";
    return {text + "\n", 0};
}

Outcome RatingForm(const std::string& reply) {
    if (reply.empty()) return kNoResponse;
    json profile = json::parse(reply);
    std::string text = "created: " + profile["created"].dump() + "\n";
    for (const std::string role : {"seller", "customer"}) {
        json& figures = profile[role];
        text += role + ": \n";
        text += "    count: " + figures["count"].dump() + "\n";
        text += "    positive: " + figures["positive"].dump() + "\n";
    }
    return {text + "\n", 0};
}

Outcome FeedbacksForm(const std::string& reply, int fb) {
    if (reply.empty()) return kNoResponse;
    json records = json::parse(reply);
    // Null counts as no records and still prints a summary of zeros. An object has to be refused
    // here, because the loop would walk its member values.
    if (!records.is_null() && !records.is_array()) throw Unreadable();
    int positive = 0;
    int negative = 0;
    std::string text;
    // Each record is copied, so that null members inserted by the lookups stay out of the list.
    for (json record : records) {
        json& status = record["statustext"];
        if (!status.is_null() && !status.is_string()) throw Unreadable();
        const std::string word = Text(status);
        const bool isPositive = word == "positive";
        const bool isNegative = word == "negative" || word == "neutral";
        // Counting comes before the filter, so the summary covers the whole list. With fb 1 and
        // the words "positive", "neutral" and null, one record is printed, but the total is 3,
        // with 1 positive and 1 negative.
        positive += isPositive;
        negative += isNegative;
        if (fb == 1 && !isPositive) continue;
        if (fb == 2 && !isNegative) continue;
        text += "- deal: " + record["deal"].dump() + "\n";
        text += "  date: " + record["date"].dump() + "\n";
        text += "  statustext: " + status.dump() + "\n";
        text += "  comments: " + record["comments"].dump() + "\n";
    }
    text += "------------Summary--------------\ntotal: " + std::to_string(records.size()) +
            "\npositive: " + std::to_string(positive) + "\nneegative: " + std::to_string(negative) + "\n";
    return {text + "\n", 0};
}

Outcome UpdateForm(const std::string& reply) {
    if (reply.empty()) return kNoResponse;
    json data = json::parse(reply);
    const std::string lines = Lines(data);
    // The cleaned text is not printed; the step remains because a payload that is neither text nor
    // null must still throw.
    static_cast<void>(cleanup_html(base64_decode(Text(data["payload"]))));
    return {lines + "\n", 0};
}

Outcome CreateForm(const std::string& reply) {
    if (reply.empty()) return kNoResponse;
    json data = json::parse(reply);
    const std::string lines = Lines(data);
    return {lines + base64_decode(Text(data["payload"])) + "\n\n", 0};
}

Outcome DealStatusForm(const std::string& reply, bool checkPaid) {
    if (reply.empty()) return kNoResponse;
    json data = json::parse(reply);
    const std::string decoded = base64_decode(Text(data["payload"]));
    // The exit code depends only on the wording of the payload, and only when checkPaid is set;
    // the success member is not consulted.
    return {decoded + "\n\n", checkPaid && !NamesPaid(decoded) ? 1 : 0};
}

Outcome ActionForm(const std::string& reply) {
    if (reply.empty()) return kNoResponse;
    json data = json::parse(reply);
    return {Lines(data) + "\n", 0};
}

std::string CompleteBody(const std::string& lookupReply, int refund) {
    json deal = Deal(lookupReply, false);
    deal["feedback"]["status"] = refund > 0 ? "Negative" : "Positive";
    // With refund 0 the member is left alone, so a refund already in the reply is sent back
    // unchanged.
    if (refund > 0) deal["feedback"]["refund"] = refund;
    DropUtcFromTimes(deal);
    return deal.dump();
}

std::string CancelBody(const std::string& lookupReply, const std::string& message, const std::string& sign) {
    json deal = Deal(lookupReply, false);
    deal["seller"]["signature"] = sign;
    deal["feedback"]["comments"] = message;
    DropUtcFromTimes(deal);
    return deal.dump();
}

std::string NegativeBody(const std::string& lookupReply, const std::string& message, const std::string& sign) {
    json deal = Deal(lookupReply, true);
    // Insertion order is kept here, where the plain json type would sort the names. The times are
    // copied with their " UTC".
    ordered_json body;
    body["order"] = "feedback";
    for (const char* key : {"type", "at", "date", "salt"}) body[key] = deal[key];
    body["seller"]["address"] = deal["seller"]["address"];
    body["customer"]["address"] = deal["customer"]["address"];
    body["customer"]["signature"] = sign;
    for (const char* key : {"address", "until", "sum"}) body["payment"][key] = deal["payment"][key];
    // The name is read with an underscore and sent with a hyphen.
    body["feedback"]["leave-before"] = deal["feedback"]["leave_before"];
    body["feedback"]["comments"] = message;
    return body.dump();
}

namespace {

std::string Written(const ordered_json& value) {
    // Decoded payloads can hold bytes that are not UTF-8. The replace handler writes a replacement
    // character for them, where the default would throw.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string ReplyLineForm(const std::string& reply, bool cleaned) {
    ordered_json data = ordered_json::parse(reply);
    if (data.is_object()) {
        auto payload = data.find("payload");
        if (payload != data.end() && payload->is_string()) {
            const std::string decoded = base64_decode(payload->get<std::string>());
            *payload = cleaned ? cleanup_html(decoded) : decoded;
        }
    }
    return Written(data);
}

std::string ElementsLineForm(const std::string& reply, const std::vector<std::size_t>& places) {
    ordered_json list = ordered_json::parse(reply);
    ordered_json kept = ordered_json::array();
    // A place beyond the end, or a reply that is not an array, throws a library error. Elements
    // follow the order of places, not of the reply.
    for (std::size_t place : places) kept.push_back(list.at(place));
    return Written(kept);
}

std::string LibraryLine(const std::string& line) {
    // The last character is cut off as the newline that Written adds again, so the line must not
    // be empty.
    return Written(ordered_json::parse(line.substr(0, line.size() - 1)));
}
