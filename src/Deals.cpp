/*
 * Builds the requests of the deal subcommands and turns the daemon's replies into outcomes.
 * Process answers a help request or lets Update run the first subcommand in the table that the
 * line names. Create and Status send one request each; Complete, Cancel and Negative go through
 * LookupThen, which fetches the deal's record and hands it to a function that makes the second
 * request from it. Option values are read and checked before the first request, so a bad one
 * leaves the daemon untouched.
 */
#include "Deals.h"

#include "DealValues.h"
#include "JsonOutput.h"
#include "Send.h"
#include "ShowDebug.h"
#include "base64.h"
#include "help.h"
#include "urlEncode.h"

namespace {

constexpr char kCreatePath[] = "/api/v1/deal/create";
constexpr char kStatusPath[] = "/api/v1/deal/status";
constexpr char kCompletePath[] = "/api/v1/deal/complete";
constexpr char kCancelPath[] = "/api/v1/deal/cancel";
constexpr char kFeedbackPath[] = "/api/v1/deal/feedback?server=";
constexpr char kUtc[] = " UTC";
// Matched as whole words and with this capitalisation, so "Unpaid" is not a hit.
const char* const kPaidWords[] = {"Paid", "Completed", "Executed"};

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The object member key of obj, made when absent or null.
json& ObjectMember(json& obj, const char* key) {
    // operator[] adds a null member when the key is absent, so absent and null take the same path
    // below. A member of another type is refused, not overwritten.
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
    // The size less the terminating zero is the four characters of the suffix: "2024-01-31
    // 12:00:00 UTC" becomes "2024-01-31 12:00:00".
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

SignedText SignedTextOf(const InputParser& parser) {
    SignedText text{GetVal(parser, "-m", "--message"), GetVal(parser, "-s", "--signature")};
    // Throwing here, while the options are still being read, is what keeps the lookup from going
    // out.
    RequireSendable(text.message);
    RequireSendable(text.sign);
    return text;
}

// The looked-up record carries these times with the suffix, and the requests that send the record
// back drop it. An absent object or time is passed over, so a sparse record is accepted.
void RemoveUtcFromTimes(json& deal) {
    RemoveUtc(deal, "date");
    RemoveUtcIn(deal, "feedback", "leave_before");
    RemoveUtcIn(deal, "payment", "until");
}

}  // namespace
// ---- create

ApiRequest CreateRequest(const std::string& address, const CreateOptions& options) {
    // An ordered object, so the members are sent in the order they are set here.
    ordered_json body;
    body["at"] = options.at;
    body["type"] = options.type;
    body["seller"]["address"] = options.seller;
    body["customer"]["address"] = options.customer;
    body["payment"]["sum"] = options.sum;
    // An optional time that was not given is left out, not sent as an empty string; without
    // leaveBefore the body has no "feedback" at all.
    if (!options.pay.empty()) body["payment"]["until"] = options.pay;
    if (!options.leaveBefore.empty()) body["feedback"]["leave-before"] = options.leaveBefore;
    return JsonRequest("POST", address, kCreatePath, body);
}

Outcome CreateReply(const std::string& reply, const std::string& commandLine, const Context& context) {
    const json data = ParseReply(reply);
    const std::string lines = SuccessMessageLines(data);
    // The payload is decoded once and serves both the normal text and the debug block.
    const std::string decoded = DecodedPayload(data);
    Outcome out{lines + decoded + "\n\n", 0};
    if (context.isDebug) out.text += DebugBlock(context.invocation, commandLine, reply, true, decoded);
    return WithJson(out, reply, context, PayloadForm::kDecoded);
}

// ---- status and the lookup

ApiRequest DealLookupRequest(const std::string& address, const std::string& deal) {
    // The inner braces are a key and its value, which makes this an object with one member, not an
    // array.
    return JsonRequest("POST", address, kStatusPath, ordered_json{{"address", deal}});
}

bool NamesPaidState(const std::string& decoded) {
    for (const char* word : kPaidWords) {
        const std::size_t length = std::char_traits<char>::length(word);
        // A hit inside a longer word does not end the search, which goes on one character further:
        // in "Paidout, Paid" the first hit fails at its end and the second counts.
        for (std::size_t at = decoded.find(word); at != std::string::npos; at = decoded.find(word, at + 1)) {
            // The ends of the text count as word boundaries, and so does any byte that is not an
            // ASCII letter or digit, UTF-8 bytes included.
            const bool startsWord = at == 0 || !IsAsciiAlnum(decoded[at - 1]);
            const bool endsWord = at + length == decoded.size() || !IsAsciiAlnum(decoded[at + length]);
            if (startsWord && endsWord) return true;
        }
    }
    return false;
}

std::string StatusDebugLines(const std::string& commandLine, const std::string& reply) {
    return "command line\n" + commandLine + "\n" + reply + "\n";
}

Outcome StatusReply(const std::string& reply, const std::string& commandLine, const Context& context, bool checkPaid) {
    const std::string decoded = DecodedPayload(ParseReply(reply));
    const bool isPayment = NamesPaidState(decoded);
    // An unpaid deal gives code 1 only when the caller asked for the check; a plain status query
    // succeeds whatever the state is.
    Outcome out{decoded + "\n\n", checkPaid && !isPayment ? 1 : 0};
    if (context.isDebug) out.text += DebugBlock(context.invocation, commandLine, reply, true, decoded + "\n");
    return WithJson(out, reply, context, PayloadForm::kDecoded);
}

// ---- complete, cancel, negative feedback

namespace {

// The "deal" member moved out of a lookup reply, not copied: the record can
// be most of it. Null when absent.
json TakeDeal(json& reply) {
    // Leaves a moved-from member behind in reply, so the caller must not read "deal" from it
    // again.
    if (reply.is_object() && reply.contains("deal")) return std::move(reply["deal"]);
    static_cast<void>(Member(reply, "deal"));
    return nullptr;
}

}  // namespace

// With allowAbsent a missing record comes back as a JSON null, which the caller has to expect;
// without it, anything but an object throws.
json DealRecord(const std::string& lookupReply, bool allowAbsent) {
    json reply = ParseReply(lookupReply);
    json deal = TakeDeal(reply);
    if (deal.is_object() || (allowAbsent && deal.is_null())) return deal;
    throw InvalidResponse("no deal record");
}

// Separates a deal that does not exist, which gives nothing, from a reply that makes no sense,
// which throws.
std::optional<json> FoundDeal(const std::string& lookupReply) {
    json reply = ParseReply(lookupReply);
    json deal = TakeDeal(reply);
    if (deal.is_object()) return deal;
    // Only the member was moved out, so reply itself can still be tested: a missing or null "deal"
    // means not found only inside a JSON object.
    if (deal.is_null() && reply.is_object()) return std::nullopt;
    throw InvalidResponse("no deal record");
}

Outcome NoDealFound(const std::string& deal, const std::string& commandLine, const std::string& reply,
                    const Context& context) {
    // In debug mode the lookup's command line and raw reply come before the message, since no
    // second request follows to show them.
    Outcome out{context.isDebug ? StatusDebugLines(commandLine, reply) : "", 1, true};
    out.text +=
        "no deal found for \"" + deal + "\" (a deal is named by its code or payment address as the last argument)\n";
    return out;
}

// Takes the record by value because it is edited and sent back whole, keeping the members that are
// not touched here.
ApiRequest CompleteRequest(const std::string& address, json deal, int refund) {
    json& feedback = ObjectMember(deal, "feedback");
    // The refund alone decides the verdict: 0 gives "Positive" and adds no refund member, 30 gives
    // "Negative" with a refund of 30.
    feedback["status"] = refund > 0 ? "Negative" : "Positive";
    if (refund > 0) feedback["refund"] = refund;
    RemoveUtcFromTimes(deal);
    return JsonRequest("POST", address, kCompletePath, deal);
}

ApiRequest CancelRequest(const std::string& address, json deal, const std::string& message, const std::string& sign) {
    // Both texts replace what the record held, and an empty one is written too. ObjectMember makes
    // the enclosing object when the record has none.
    ObjectMember(deal, "seller")["signature"] = sign;
    ObjectMember(deal, "feedback")["comments"] = message;
    RemoveUtcFromTimes(deal);
    return JsonRequest("", address, kCancelPath, deal, /*followRedirects=*/true);
}

// Unlike the complete and cancel requests, this one composes a new body from chosen members of the
// record, so other members are not sent. The record may be null here, because Negative allows an
// absent one.
ApiRequest NegativeRequest(const std::string& address, const json& deal, const std::string& message,
                           const std::string& sign) {
    // The record is a plain json and the body an ordered one, so each value is converted
    // explicitly.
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
    // The signature goes under the customer here, whereas a cancellation puts it under the seller.
    body["customer"]["signature"] = sign;
    for (const char* key : {"address", "until", "sum"}) body["payment"][key] = copy(Member(payment, key));
    // The record spells this key with an underscore and the request with a hyphen; the two must
    // not be made alike.
    body["feedback"]["leave-before"] = copy(Member(feedback, "leave_before"));
    body["feedback"]["comments"] = message;
    // The daemon address also travels as a query value, encoded so that its own characters cannot
    // be read as part of the query.
    return JsonRequest("", address, kFeedbackPath + url_encode(address), body, /*followRedirects=*/true);
}

Outcome ActionReply(const std::string& reply, const std::string& commandLine, const Context& context) {
    // The reply is parsed before any output is put together, so one that cannot be parsed yields
    // no success text.
    const std::string lines = SuccessMessageLines(ParseReply(reply));
    Outcome out{lines + "\n", 0};
    if (context.isDebug) out.text += DebugBlock(context.invocation, commandLine, lines, false, reply);
    return WithJson(out, reply, context, PayloadForm::kDecoded);
}

// ---- the command object

struct Deals::Subcommand {
    const char* word;
    const HelpScreen& help;
    // A pointer to a member function, which Update calls on this object; a new subcommand needs
    // its row in the table to be reachable.
    Outcome (Deals::*run)();
};

// The order of this table decides which subcommand wins when several words
// are present, for help screens and for runs alike.
const Deals::Subcommand Deals::kSubcommands[] = {
    {"create", kDealCreateHelp, &Deals::Create},       {"status", kDealStatusHelp, &Deals::Status},
    {"complete", kDealCompleteHelp, &Deals::Complete}, {"cancel", kDealCancelHelp, &Deals::Cancel},
    {"negative", kDealNegativeHelp, &Deals::Negative},
};

Deals::Deals(const InputParser& parser, const Context& context) : parser(parser), context(context) {}

Outcome Deals::Process() {
    // Help is looked for before anything runs, so a line with a help switch and a subcommand sends
    // no request. Without a subcommand word the loop finds nothing and Update gives the failing
    // outcome.
    if (parser.cmdWordExists("--help") || parser.cmdWordExists("-h"))
        for (const Subcommand& sub : kSubcommands)
            if (parser.cmdWordExists(sub.word)) return {HelpText(sub.help, context.isRussian), 0};
    return Update();
}

// "deal" without a subcommand word prints nothing and fails.
Outcome Deals::Update() {
    // The table's order decides, not the line's: with both "cancel" and "create" present, create
    // runs.
    for (const Subcommand& sub : kSubcommands)
        if (parser.cmdWordExists(sub.word)) return (this->*sub.run)();
    return {"", 1};
}

// The leading :: is needed, because inside the class the plain name finds this member and hides
// the free function.
std::string Deals::GetVal(std::string first, std::string second) { return ::GetVal(parser, first, second); }

std::string Deals::GetDate(std::string date) { return GetDateAt(date, std::time(nullptr)); }

Outcome Deals::Create() {
    CreateOptions options{GetVal("-a", "--at"),   GetVal("-s", "--seller"), GetVal("-c", "--customer"),
                          GetVal("-t", "--type"), GetVal("-g", "--sum"),    GetVal("-l", "--leave_before"),
                          GetVal("-p", "--pay")};
    // GetVal takes two spellings and this option has three, so the third is read separately; a
    // non-empty value here replaces that of the other two.
    const std::string& hyphenSpelling = parser.getCmdOption("--leave-before");
    if (!hyphenSpelling.empty()) options.leaveBefore = hyphenSpelling;
    // An empty value must skip the conversion: GetDateAt throws on it, while CreateRequest takes
    // empty to mean not given.
    if (!options.pay.empty()) options.pay = GetDate(options.pay);
    if (!options.leaveBefore.empty()) options.leaveBefore = GetDate(options.leaveBefore);
    return Send(context, CreateRequest(context.address, options),
                [&](const std::string& reply, const std::string& line) { return CreateReply(reply, line, context); });
}

// The deal is whatever stands last on the line, so options have to come before it.
ApiRequest Deals::CommonStatus() { return DealLookupRequest(context.address, parser.getLast()); }

Outcome Deals::Status() {
    const bool checkPaid = parser.cmdOptionExists("-i") || parser.cmdOptionExists("--is-paid");
    return Send(
        context, CommonStatus(),
        [&](const std::string& reply, const std::string& line) { return StatusReply(reply, line, context, checkPaid); },
        StatusDebugLines);
}

// The same road twice: the lookup, then the action built from its reply.
Outcome Deals::LookupThen(const std::function<ApiRequest(json deal)>& action, bool allowAbsent) {
    // The second request is sent from inside the handler of the first one's reply, so it goes out
    // only once a lookup reply has been handed over, and its outcome becomes the outcome of the
    // whole run.
    return Send(context, CommonStatus(), [&](const std::string& lookup, const std::string& lookupLine) {
        // With allowAbsent the optional always holds a value, possibly a JSON null, so the
        // not-found answer below can arise only for the actions that need a record.
        std::optional<json> deal = allowAbsent ? std::optional<json>(DealRecord(lookup, true)) : FoundDeal(lookup);
        if (!deal) return NoDealFound(parser.getLast(), lookupLine, lookup, context);
        // The record is moved into the action, so deal must not be used after this call.
        return Send(context, action(std::move(*deal)), [&](const std::string& reply, const std::string& line) {
            return ActionReply(reply, line, context);
        });
    });
}

// Every refund value given is checked before anything is sent; "-r" wins.
int Deals::RefundOption() const {
    int refund = 0;
    // "-r" comes last so that its value overwrites the other: "--refund 10 -r 20" gives 20. Both
    // are still parsed, so a malformed --refund throws even beside a good -r. With neither, the
    // result is 0, which CompleteRequest reports as positive.
    for (const char* option : {"--refund", "-r"})
        if (parser.cmdOptionExists(option)) refund = ParseRefund(parser.getCmdOption(option));
    return refund;
}

Outcome Deals::Complete() {
    const int refund = RefundOption();
    // The false here makes a missing record end the run with the not-found message instead of
    // completing a deal that the lookup did not return.
    return LookupThen([&](json deal) { return CompleteRequest(context.address, std::move(deal), refund); }, false);
}

Outcome Deals::Cancel() {
    // Stays alive in this frame while LookupThen runs, which the action's capture by reference
    // depends on.
    const SignedText text = SignedTextOf(parser);
    return LookupThen(
        [&](json deal) { return CancelRequest(context.address, std::move(deal), text.message, text.sign); }, false);
}

Outcome Deals::Negative() {
    const SignedText text = SignedTextOf(parser);
    // The true lets the action run without a record, so this subcommand does not end in the
    // not-found message as Complete and Cancel can.
    return LookupThen([&](json deal) { return NegativeRequest(context.address, deal, text.message, text.sign); }, true);
}
