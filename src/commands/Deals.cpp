#include "JsonRequest.h"
#include "Deals.h"

#include "CommandCall.h"
#include "DealValues.h"
#include "NoReply.h"
#include "Send.h"
#include "base64.h"
#include "urlEncode.h"

namespace {

constexpr char kCreatePath[] = "/api/v1/deal/create";
constexpr char kStatusPath[] = "/api/v1/deal/status";
constexpr char kCompletePath[] = "/api/v1/deal/complete";
constexpr char kCancelPath[] = "/api/v1/deal/cancel";
constexpr char kFeedbackPath[] = "/api/v1/deal/feedback?server=";
constexpr char kUtc[] = " UTC";
const char* const kPaidWords[] = {"Paid", "Completed", "Executed"};
// How much of a payload is decoded at a time to look for them.
constexpr std::size_t kDecodedPaidPart = 1 << 16;

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The object member key of obj, made when absent or null.
json& ObjectMember(json& obj, const char* key) {
    json& member = obj[key];
    if (member.is_null()) member = json::object();
    if (!member.is_object()) throw InvalidResponse(std::string("\"") + key + "\" is not an object");
    return member;
}

// Takes the first " UTC" out of a time; an absent time stays absent.
void RemoveUtc(json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    if (!it->is_string()) throw InvalidResponse(std::string("\"") + key + "\" is not text");
    std::string& text = it->get_ref<std::string&>();
    const std::size_t at = text.find(kUtc);
    if (at != std::string::npos) text.erase(at, sizeof kUtc - 1);
}

// The same for a time inside one of the record's objects, when it has one.
void RemoveUtcIn(json& deal, const char* object, const char* key) {
    auto it = deal.find(object);
    if (it == deal.end() || it->is_null()) return;
    if (!it->is_object()) throw InvalidResponse(std::string("\"") + object + "\" is not an object");
    RemoveUtc(*it, key);
}

// The reason or feedback text and the signature of cancel and negative feedback.
// Both are checked before the lookup, so that a run that cannot send them
// sends nothing.
struct SignedText {
    std::string message, sign;
};

SignedText SignedTextOf(const CommandCall& call) {
    SignedText text{call.value("--message"), call.value("--signature")};
    RequireSendable(text.message);
    RequireSendable(text.sign);
    return text;
}

void RemoveUtcFromTimes(json& deal) {
    RemoveUtc(deal, "date");
    RemoveUtcIn(deal, "feedback", "leave_before");
    RemoveUtcIn(deal, "payment", "until");
}

}  // namespace
// ---- create

ApiRequest CreateRequest(const std::string& address, const CreateOptions& options) {
    ordered_json body;
    body["at"] = options.at;
    body["type"] = options.type;
    body["seller"]["address"] = options.seller;
    body["customer"]["address"] = options.customer;
    body["payment"]["sum"] = options.sum;
    if (!options.pay.empty()) body["payment"]["until"] = options.pay;
    if (!options.leaveBefore.empty()) body["feedback"]["leave-before"] = options.leaveBefore;
    return JsonRequest("POST", address, kCreatePath, body);
}

Outcome CreateReply(const Exchange& exchange) {
    EnvelopeReply envelope = ParseEnvelope(exchange.reply);
    const json& data = envelope.data;
    std::string decoded = DecodedPayload(envelope);
    Outcome out{Joined({SuccessMessageLines(data), decoded, "\n\n"}), 0};
    out.daemonRefused = !SaysSuccess(data);
    out.debug = DebugView{true, kTheReply, std::move(decoded)};
    out.json = JsonView{PayloadForm::kDecoded};
    return out;
}

// ---- status and the lookup

ApiRequest DealLookupRequest(const std::string& address, const std::string& deal) {
    return JsonRequest("POST", address, kStatusPath, ordered_json{{"address", deal}});
}

namespace {

// The longest paid word and the character before it.
constexpr std::size_t kPaidWindow = 10;

// A paid word in text starting at from or later; a word that ends the text
// counts only when the text is the end of the whole (endsWhole).
bool PaidWordIn(std::string_view text, std::size_t from, bool endsWhole) {
    for (const char* word : kPaidWords) {
        const std::size_t length = std::char_traits<char>::length(word);
        for (std::size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
            const bool startsWord = at == 0 || !IsAsciiAlnum(text[at - 1]);
            const bool endsText = at + length == text.size();
            const bool endsWord = endsText ? endsWhole : !IsAsciiAlnum(text[at + length]);
            if (startsWord && endsWord) return true;
        }
    }
    return false;
}

// The same over base64 decoded in parts: the last few characters of each
// part are looked at again with the next one.
bool NamesPaidStateDecoded(std::string_view base64) {
    std::string window;
    std::size_t from = 0;
    bool found = false;
    base64_decode_in_parts(base64, kDecodedPaidPart, window, [&] {
        found = found || PaidWordIn(window, from, false);
        if (window.size() <= kPaidWindow) return;
        window.erase(0, window.size() - kPaidWindow);
        from = 1;  // the first character only tells where a word starts
    });
    return found || PaidWordIn(window, from, true);
}

}  // namespace

bool NamesPaidState(const std::string& decoded) { return PaidWordIn(decoded, 0, true); }

Pieces StatusDebugLines(const Exchange& exchange) {
    return {{"command line\n" + exchange.commandLine + "\n"}, ReplyPiece(), {"\n"}};
}

// The payload and an empty line; --debug shows the payload as it came, with
// its line end. A payload that stands in the reply as it is stays there,
// decoded only as the road needs it (the --json line too).
Outcome StatusReply(const Exchange& exchange, bool checkPaid) {
    EnvelopeReply envelope = LocateEnvelope(exchange.reply);
    Outcome out{"\n\n", 0};
    bool isPayment = false;
    if (const std::optional<ReplySpan> base64 = LocatedPayload(envelope)) {
        out.decodedHead = base64;
        isPayment = checkPaid && NamesPaidStateDecoded(
                                     std::string_view(exchange.reply).substr(base64->from, base64->to - base64->from));
        out.debug = DebugView{true, kTheReply, kTheReply};
        out.debug->payloadIsHead = true;
        out.debug->payloadEnd = "\n";
    } else {
        const std::string decoded = DecodedPayload(envelope);
        isPayment = NamesPaidState(decoded);
        out.text = Joined({decoded, out.text});
        out.debug = DebugView{true, kTheReply, decoded + "\n"};
    }
    out.code = checkPaid && !isPayment ? 1 : 0;
    out.json = JsonView{PayloadForm::kDecoded};
    return out;
}

std::string ShownPayload(const Outcome& status, const Exchange& exchange) { return TextOf(status, exchange.reply); }

// ---- complete, cancel, negative feedback

namespace {

// The "deal" member moved out of a lookup reply, not copied: the record can
// be most of it. Null when absent.
json TakeDeal(json& reply) {
    if (reply.is_object() && reply.contains("deal")) return std::move(reply["deal"]);
    static_cast<void>(Member(reply, "deal"));
    return nullptr;
}

}  // namespace

json DealRecord(const std::string& lookupReply, bool allowAbsent) {
    json reply = ParseReply(lookupReply);
    json deal = TakeDeal(reply);
    if (deal.is_object() || (allowAbsent && deal.is_null())) return deal;
    throw InvalidResponse("no deal record");
}

std::optional<json> FoundDeal(const std::string& lookupReply) {
    json reply = ParseReply(lookupReply);
    json deal = TakeDeal(reply);
    if (deal.is_object()) return deal;
    if (deal.is_null() && reply.is_object()) return std::nullopt;
    throw InvalidResponse("no deal record");
}

Failure NoDealFound(const std::string& deal, const Exchange& lookup, bool isDebug) {
    return Failure(
               "no deal found for \"" + deal + "\" (a deal is named by its code or payment address as the last argument)",
               "", isDebug ? Flattened(StatusDebugLines(lookup), lookup.reply) : "")
        .endingAs(Ending::kNotDone);
}

ApiRequest CompleteRequest(const std::string& address, json deal, int refund) {
    json& feedback = ObjectMember(deal, "feedback");
    feedback["status"] = refund > 0 ? "Negative" : "Positive";
    if (refund > 0) feedback["refund"] = refund;
    RemoveUtcFromTimes(deal);
    return JsonRequest("POST", address, kCompletePath, deal);
}

ApiRequest CancelRequest(const std::string& address, json deal, const std::string& message, const std::string& sign) {
    ObjectMember(deal, "seller")["signature"] = sign;
    ObjectMember(deal, "feedback")["comments"] = message;
    RemoveUtcFromTimes(deal);
    return JsonRequest("", address, kCancelPath, deal, /*followRedirects=*/true);
}

ApiRequest NegativeRequest(const std::string& address, const json& deal, const std::string& message,
                           const std::string& sign) {
    auto copy = [](const json& value) { return ordered_json(value); };
    const json& seller = Member(deal, "seller");
    const json& customer = Member(deal, "customer");
    const json& payment = Member(deal, "payment");
    const json& feedback = Member(deal, "feedback");
    ordered_json body;
    body["order"] = "feedback";
    for (const char* key : {"type", "at", "date", "salt"}) body[key] = copy(Member(deal, key));
    body["seller"]["address"] = copy(Member(seller, "address"));
    body["customer"]["address"] = copy(Member(customer, "address"));
    body["customer"]["signature"] = sign;
    for (const char* key : {"address", "until", "sum"}) body["payment"][key] = copy(Member(payment, key));
    body["feedback"]["leave-before"] = copy(Member(feedback, "leave_before"));
    body["feedback"]["comments"] = message;
    return JsonRequest("", address, kFeedbackPath + url_encode(address), body, /*followRedirects=*/true);
}

Outcome ActionReply(const Exchange& exchange) {
    const json reply = ParseReply(exchange.reply);
    std::string lines = SuccessMessageLines(reply);
    Outcome out{lines + "\n", 0};
    out.daemonRefused = !SaysSuccess(reply);
    out.debug = DebugView{false, std::move(lines), kTheReply};
    out.json = JsonView{PayloadForm::kDecoded};
    return out;
}

// ---- the subcommands

Deals::Deals(const CommandCall& call) : call(call), context(call.context) {}

std::string Deals::GetVal(const char* option) { return call.value(option); }

std::string Deals::GetDate(std::string date) { return GetDateAt(date, std::time(nullptr)); }

Outcome Deals::Create() {
    CreateOptions options{GetVal("--at"),  GetVal("--seller"),       GetVal("--customer"), GetVal("--type"),
                          GetVal("--sum"), GetVal("--leave-before"), GetVal("--pay")};
    if (!options.pay.empty()) options.pay = GetDate(options.pay);
    if (!options.leaveBefore.empty()) options.leaveBefore = GetDate(options.leaveBefore);
    ApiRequest request = CreateRequest(context.address, options);
    // A create that got no reply may have made the deal: a retry would make a second one.
    request.change = ChangeCheck{"create", {"account", "status", options.seller}};
    return Send(context, request, CreateReply);
}

ApiRequest Deals::CommonStatus() { return DealLookupRequest(context.address, call.last()); }

Outcome Deals::Status() {
    const bool checkPaid = call.has("--is-paid");
    return Send(
        context, CommonStatus(), [&](const Exchange& exchange) { return StatusReply(exchange, checkPaid); },
        StatusDebugLines);
}

// A pure reading of the lookup between the two requests: nothing is sent
// when the reply names no deal.
Outcome Deals::LookupThen(const std::function<ApiRequest(json deal)>& action, bool allowAbsent) {
    const Exchange lookup = Exchanged(context, CommonStatus());
    RequireReply(lookup);
    std::optional<json> deal = Reading(context, lookup, [&] {
        return allowAbsent ? std::optional<json>(DealRecord(lookup.reply, true)) : FoundDeal(lookup.reply);
    });
    if (!deal) throw NoDealFound(call.last(), lookup, context.isDebug);
    ApiRequest request = action(std::move(*deal));
    if (context.dryRun) return DryRun(context, request);
    // An action that got no reply may have been done: a retry could act twice.
    request.change = ChangeCheck{call.word(), {"deal", "status", call.last()}};
    return Delivered(context, Exchanged(context, request), ActionReply);
}

// Every refund value given is checked before anything is sent; "-r" wins.
int Deals::RefundOption() const {
    int refund = 0;
    const std::vector<std::optional<std::string>> values = call.values("--refund");
    for (auto value = values.rbegin(); value != values.rend(); ++value)
        if (*value) refund = ParseRefund(**value);
    return refund;
}

Outcome Deals::Complete() {
    const int refund = RefundOption();
    return LookupThen([&](json deal) { return CompleteRequest(context.address, std::move(deal), refund); }, false);
}

Outcome Deals::Cancel() {
    const SignedText text = SignedTextOf(call);
    return LookupThen(
        [&](json deal) { return CancelRequest(context.address, std::move(deal), text.message, text.sign); }, false);
}

Outcome Deals::Negative() {
    const SignedText text = SignedTextOf(call);
    return LookupThen([&](json deal) { return NegativeRequest(context.address, deal, text.message, text.sign); }, true);
}
