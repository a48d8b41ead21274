/*
 * Builds the requests about an account and turns their replies into outcomes: the printed text,
 * the exit code, and what the debug block and --json show. The functions at the end join a request
 * builder and a reply function through Send; the profile request serves two of them. The feedback
 * list takes one more path: a FollowedFeedbacks reads the reply while it arrives, and the reply
 * function then takes its tally from there. A reply member of the wrong type is refused with
 * InvalidResponse where this code checks types itself.
 */
#include "AccountStatus.h"

#include "CommandCall.h"
#include "JsonRequest.h"
#include "JsonWire.h"
#include "FeedbackList.h"
#include "Send.h"
#include "cleanHtml.h"
#include "urlEncode.h"

namespace {

constexpr char kStatusPath[] = "/api/v1/account/status?address=";
constexpr char kProfilePath[] = "/api/v1/user/profile";
constexpr char kFeedbackListPath[] = "/api/v1/deal/feedback/list";

// Absent or null counts as false: only a daemon that says so succeeded.
bool SuccessFlag(const json& reply) {
    const json& success = Member(Member(reply, "result"), "success");
    if (success.is_null()) return false;
    // A value of another type is an invalid reply, kept apart from a plain "no", which leads to
    // exit code 1.
    if (!success.is_boolean()) throw InvalidResponse("\"success\" is not a flag");
    return success.get<bool>();
}

// The first Bitmessage address, or "" for an account without one.
std::string FirstBitmessage(const json& profile) {
    const json& list = Member(profile, "bitmessages");
    if (list.is_null()) return {};
    if (!list.is_array()) throw InvalidResponse("\"bitmessages\" is not a list");
    // An empty list and a null first element both mean no address. Elements after the first are
    // not looked at, whatever their type.
    if (list.empty() || list[0].is_null()) return {};
    if (!list[0].is_string()) throw InvalidResponse("\"bitmessages\" holds no text");
    return list[0].get<std::string>();
}

// The printed text and one more line end; the debug block shows the text as
// its payload.
Outcome Printed(std::string text) {
    // The line end is appended first, then the string that += returns is moved into the outcome,
    // so text must not be read after this line. Callers end their last line themselves, which
    // makes this one a blank line.
    Outcome out{std::move(text += '\n'), 0};
    out.debug = DebugView{true, kTheReply, kTheReply, /*payloadIsText=*/true};
    out.json = JsonView{PayloadForm::kDecoded};
    return out;
}

}  // namespace

ApiRequest AccountStatusRequest(const std::string& address, const std::string& bkaddress) {
    ApiRequest request;
    request.address = address;
    // Encoded because it stands in a query: a "&" or "#" in it would otherwise end the value
    // early.
    request.path = kStatusPath + url_encode(bkaddress);
    return request;
}

// A payload that stands in the reply as it is stays there: decoded and
// cleaned in the reply's own room, or as it is written.
Outcome AccountStatusReply(const Exchange& exchange) {
    EnvelopeReply envelope = LocateEnvelope(exchange.reply);
    // Set when the payload can be decoded where it stands in the reply. In that case decoded stays
    // empty, and the branches below must go by base64, not by whether decoded is empty: a payload
    // may be empty too.
    const std::optional<ReplySpan> base64 = LocatedPayload(envelope);
    std::string decoded = base64 ? std::string() : DecodedPayload(envelope);
    const bool success = SuccessFlag(envelope.data);
    // The text begins as the line end that follows the payload. A reply without success gives exit
    // code 1, but its payload is still shown.
    Outcome out{"\n", success ? 0 : 1};
    if (base64) {
        out.decodedHead = base64;
        out.headForm = PayloadForm::kCleaned;
        out.debug = DebugView{success, kTheReply, kTheReply};
        out.debug->payloadIsHead = true;
    } else {
        out.text = Joined({cleanup_html(decoded), out.text});
        // Takes the payload before cleaning, by move, so it has to come after the line that cleans
        // decoded.
        out.debug = DebugView{success, kTheReply, std::move(decoded)};
    }
    out.json = JsonView{PayloadForm::kCleaned};
    return out;
}

ApiRequest ProfileRequest(const std::string& address, const std::string& bkaddress) {
    return JsonRequest("", address, kProfilePath, ordered_json{{"code", bkaddress}});
}

Outcome AccountInfoReply(const Exchange& exchange, const std::string& bkaddress) {
    // The "bitcoin" line repeats the address that was asked for; the other three come from the
    // reply.
    const json profile = ParseReply(exchange.reply);
    std::string text = "bitcoin: " + bkaddress + "\n";
    text += "btckey: " + TextMember(profile, "btckey") + "\n";
    text += "bitmessage: " + FirstBitmessage(profile) + "\n";
    text += "pgpkey: " + TextMember(profile, "pgpkey") + "\n";
    return Printed(std::move(text));
}

Outcome AccountRaitingReply(const Exchange& exchange) {
    const json profile = ParseReply(exchange.reply);
    std::string text = "created: " + JsonText(Member(profile, "created")) + "\n";
    // Each name is both the key looked up in the profile and the label printed, so changing one
    // here changes the request's reading and the output together.
    for (const char* role : {"seller", "customer"}) {
        const json& figures = Member(profile, role);
        text += std::string(role) + ": \n";
        text += "    count: " + JsonText(Member(figures, "count")) + "\n";
        text += "    positive: " + JsonText(Member(figures, "positive")) + "\n";
    }
    return Printed(std::move(text));
}

ApiRequest FeedbackListRequest(const std::string& address, const std::string& bkaddress) {
    ordered_json search;
    search["search"] =
        ordered_json::array({ordered_json{{"field", "sellercode"}, {"compare", "EQL"}, {"value", bkaddress}}});
    search["orderby"] = ordered_json::array({" date DESC"});
    // One page from the start of the list is asked for; no later page follows.
    search["reclimit"] = kFeedbackLimit;
    search["recoffset"] = 0;
    return JsonRequest("", address, kFeedbackListPath, search);
}

Outcome AccountFeedbacksReply(const Exchange& exchange, int fb, FollowedFeedbacks* followed) {
    // Matches the !context.json that AccountFeedbacks gives to FollowedFeedbacks: record lines are
    // made for the text form alone.
    const bool lines = !exchange.showsJson;
    FeedbackTally tally = followed ? followed->tallyOf(exchange.reply, lines) : ReadFeedbacks(exchange.reply, fb, lines);
    std::string text = "------------Summary--------------\n";
    text += "total: " + std::to_string(tally.total) + "\n";
    text += "positive: " + std::to_string(tally.positive) + "\n";
    text += "neegative: " + std::to_string(tally.negative) + "\n";
    Outcome out = Printed(std::move(text));
    // The records' lines come before, made as they are written; the --json
    // line is the list itself, and no lines are made for it.
    if (!exchange.showsJson) out.lead.push_back(FeedbackLinesPiece(std::move(tally.records)));
    // Chooses what --json prints. A compact tally gives stretches: the whole value without a
    // filter, or those of the shown records with one. Otherwise a filter gives the places of the
    // shown records, and without a filter the view stays as Printed made it.
    if (tally.compact)
        out.json->stretches = fb == kAllFeedbacks ? JsonStretches{{tally.value}, false}
                                                  : JsonStretches{std::move(tally.shownStretches), true};
    else if (fb != kAllFeedbacks)
        out.json->places = std::move(tally.shown);
    return out;
}

int FeedbackFilterOf(const CommandCall& call) {
    // A later match replaces an earlier one, and a token that matches neither letter changes
    // nothing: "p" then "n" gives the negative filter, "p" then "x" keeps the positive one. A
    // spelling that was not given is an empty optional and equals neither.
    int fb = kAllFeedbacks;
    for (const std::optional<std::string>& value : call.values("--feedbacks")) {
        if (value == "p") fb = kPositiveFeedbacks;
        if (value == "n") fb = kNegativeFeedbacks;
    }
    return fb;
}

Outcome AccountStatus(const Context& context, const std::string& bkaddress) {
    return Send(context, AccountStatusRequest(context.address, bkaddress), AccountStatusReply);
}

Outcome AccountInfo(const Context& context, const std::string& bkaddress) {
    return Send(context, ProfileRequest(context.address, bkaddress),
                [&](const Exchange& exchange) { return AccountInfoReply(exchange, bkaddress); });
}

Outcome AccountRaiting(const Context& context, const std::string& bkaddress) {
    return Send(context, ProfileRequest(context.address, bkaddress), AccountRaitingReply);
}

// A large list is read as it comes.
Outcome AccountFeedbacks(const Context& context, const std::string& bkaddress, int fb) {
    // One reader serves both halves: the callback in the request shares ownership of it, and the
    // reply function borrows a plain pointer. This local reference keeps it alive until Send has
    // returned.
    const auto followed = std::make_shared<FollowedFeedbacks>(fb, !context.json);
    ApiRequest request = FeedbackListRequest(context.address, bkaddress);
    request.follow = [followed](ArrivingText& text) { followed->follow(text); };
    return Send(context, request,
                [&](const Exchange& exchange) { return AccountFeedbacksReply(exchange, fb, followed.get()); });
}
