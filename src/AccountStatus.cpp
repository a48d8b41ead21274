/*
 * Asks the daemon about one account and turns each answer into printed text and an exit code. Each
 * query passes Send a request and a callback, which parses the reply, builds the text and attaches
 * the JSON form of the same reply. Account info and rating share one profile request and differ
 * only in the members they print. A reply of the wrong shape raises InvalidResponse instead of
 * giving partial output. Only the status query takes its exit code from the reply; the others
 * return 0 once their reply is read.
 */
#include "AccountStatus.h"

#include <vector>

#include "JsonOutput.h"
#include "JsonWire.h"
#include "Send.h"
#include "ShowDebug.h"
#include "cleanHtml.h"
#include "help.h"
#include "urlEncode.h"

namespace {

// Must end at "address=", because the encoded account address is appended directly.
constexpr char kStatusPath[] = "/api/v1/account/status?address=";
constexpr char kProfilePath[] = "/api/v1/user/profile";
constexpr char kFeedbackListPath[] = "/api/v1/deal/feedback/list";
constexpr int kFeedbackLimit = 100;

// Absent or null counts as false: only a daemon that says so succeeded.
bool SuccessFlag(const json& reply) {
    const json& success = Member(Member(reply, "result"), "success");
    if (success.is_null()) return false;
    // Any other type is an error, not a false: the text "true" or the number 1 throws here.
    if (!success.is_boolean()) throw InvalidResponse("\"success\" is not a flag");
    return success.get<bool>();
}

// The first Bitmessage address, or "" for an account without one.
std::string FirstBitmessage(const json& profile) {
    const json& list = Member(profile, "bitmessages");
    if (list.is_null()) return {};
    if (!list.is_array()) throw InvalidResponse("\"bitmessages\" is not a list");
    // The empty test must come first, since indexing a const array past its end is undefined.
    if (list.empty() || list[0].is_null()) return {};
    if (!list[0].is_string()) throw InvalidResponse("\"bitmessages\" holds no text");
    return list[0].get<std::string>();
}

// The printed text, one more line end, and the debug block when asked for.
Outcome Printed(const std::string& text, const std::string& commandLine, const std::string& reply,
                const Context& context) {
    // The text already ends with a line end, so the output closes with a blank line.
    Outcome out{text + "\n", 0};
    // Success is passed as a constant true: the replies printed here are not checked for a success
    // flag.
    if (context.isDebug) out.text += DebugBlock(context.invocation, commandLine, reply, true, text);
    return WithJson(out, reply, context, PayloadForm::kDecoded);
}

}  // namespace

ApiRequest AccountStatusRequest(const std::string& address, const std::string& bkaddress) {
    ApiRequest request;
    request.address = address;
    request.path = kStatusPath + url_encode(bkaddress);
    return request;
}

// The payload and the flag are both read before any output is built, so a malformed reply throws
// with nothing printed. The user sees the cleaned payload, while the debug block gets it as
// decoded, before cleanup.
Outcome AccountStatusReply(const std::string& reply, const std::string& commandLine, const Context& context) {
    const json data = ParseReply(reply);
    const std::string decoded = DecodedPayload(data);
    const bool success = SuccessFlag(data);
    Outcome out{cleanup_html(decoded) + "\n", success ? 0 : 1};
    if (context.isDebug) out.text += DebugBlock(context.invocation, commandLine, reply, success, decoded);
    return WithJson(out, reply, context, PayloadForm::kCleaned);
}

ApiRequest ProfileRequest(const std::string& address, const std::string& bkaddress) {
    // The inner pair starts with a string, so the braces build an object with the single member
    // "code", not an array.
    return JsonRequest("", address, kProfilePath, ordered_json{{"code", bkaddress}});
}

Outcome AccountInfoReply(const std::string& reply, const std::string& bkaddress, const std::string& commandLine,
                         const Context& context) {
    const json profile = ParseReply(reply);
    // The address is echoed from the command; the other three lines come from the reply.
    std::string text = "bitcoin: " + bkaddress + "\n";
    text += "btckey: " + TextMember(profile, "btckey") + "\n";
    text += "bitmessage: " + FirstBitmessage(profile) + "\n";
    text += "pgpkey: " + TextMember(profile, "pgpkey") + "\n";
    return Printed(text, commandLine, reply, context);
}

Outcome AccountRaitingReply(const std::string& reply, const std::string& commandLine, const Context& context) {
    const json profile = ParseReply(reply);
    std::string text = "created: " + JsonText(Member(profile, "created")) + "\n";
    // Each name serves as both the member looked up and the printed heading.
    for (const char* role : {"seller", "customer"}) {
        const json& figures = Member(profile, role);
        text += std::string(role) + ": \n";
        text += "    count: " + JsonText(Member(figures, "count")) + "\n";
        text += "    positive: " + JsonText(Member(figures, "positive")) + "\n";
    }
    return Printed(text, commandLine, reply, context);
}

ApiRequest FeedbackListRequest(const std::string& address, const std::string& bkaddress) {
    ordered_json search;
    // The explicit array() keeps the list around its single condition; bare braces around one
    // value can be taken as a copy of that value.
    search["search"] =
        ordered_json::array({ordered_json{{"field", "sellercode"}, {"compare", "EQL"}, {"value", bkaddress}}});
    search["orderby"] = ordered_json::array({" date DESC"});
    // Only one page is requested, from offset 0, so the summary counts the records of that reply,
    // not necessarily all the account has.
    search["reclimit"] = kFeedbackLimit;
    search["recoffset"] = 0;
    return JsonRequest("", address, kFeedbackListPath, search);
}

Outcome AccountFeedbacksReply(const std::string& reply, int fb, const std::string& commandLine,
                              const Context& context) {
    const json records = ParseReply(reply);
    // A null reply passes as an empty list: its size is 0, so the loop is skipped and the summary
    // shows zeros.
    if (!records.is_null() && !records.is_array()) throw InvalidResponse("no feedback list");
    int positive = 0;
    int negative = 0;
    std::string text;
    std::vector<std::size_t> shownPlaces;
    for (std::size_t place = 0; place < records.size(); ++place) {
        const json& record = records[place];
        const json& status = Member(record, "statustext");
        if (!status.is_null() && !status.is_string()) throw InvalidResponse("\"statustext\" is not text");
        // A null status equals none of these texts, so such a record counts only in the total.
        const bool isPositive = status == "positive";
        const bool isNegative = status == "negative" || status == "neutral";
        // Counted before the filter, so the summary covers every record. For positive, neutral,
        // null with kNegativeFeedbacks, only place 1 is listed, yet the summary gives total 3,
        // positive 1, negative 1.
        positive += isPositive;
        negative += isNegative;
        const bool shown =
            fb == kAllFeedbacks || (fb == kPositiveFeedbacks && isPositive) || (fb == kNegativeFeedbacks && isNegative);
        if (!shown) continue;
        shownPlaces.push_back(place);
        text += "- deal: " + JsonText(Member(record, "deal")) + "\n";
        text += "  date: " + JsonText(Member(record, "date")) + "\n";
        text += "  statustext: " + JsonText(status) + "\n";
        text += "  comments: " + JsonText(Member(record, "comments")) + "\n";
    }
    text += "------------Summary--------------\n";
    text += "total: " + std::to_string(records.size()) + "\n";
    text += "positive: " + std::to_string(positive) + "\n";
    text += "neegative: " + std::to_string(negative) + "\n";
    // A filtered list must not carry the whole reply as JSON, so only the elements at the shown
    // places are written. This returns before Printed, so no debug block is added.
    if (context.json && fb != kAllFeedbacks) return {ElementsJsonLine(reply, shownPlaces), 0};
    return Printed(text, commandLine, reply, context);
}

Outcome AccountStatus(const Context& context, const std::string& bkaddress) {
    // The callback holds context by reference, so it must run before this function returns.
    return Send(
        context, AccountStatusRequest(context.address, bkaddress),
        [&](const std::string& reply, const std::string& line) { return AccountStatusReply(reply, line, context); });
}

Outcome AccountInfo(const Context& context, const std::string& bkaddress) {
    return Send(context, ProfileRequest(context.address, bkaddress),
                [&](const std::string& reply, const std::string& line) {
                    return AccountInfoReply(reply, bkaddress, line, context);
                });
}

Outcome AccountRaiting(const Context& context, const std::string& bkaddress) {
    return Send(
        context, ProfileRequest(context.address, bkaddress),
        [&](const std::string& reply, const std::string& line) { return AccountRaitingReply(reply, line, context); });
}

Outcome AccountFeedbacks(const Context& context, const std::string& bkaddress, int fb) {
    return Send(context, FeedbackListRequest(context.address, bkaddress),
                [&](const std::string& reply, const std::string& line) {
                    return AccountFeedbacksReply(reply, fb, line, context);
                });
}

Outcome AccountHelp(bool isRussian) { return {HelpText(kAccountStatusHelp, isRussian), 0}; }
