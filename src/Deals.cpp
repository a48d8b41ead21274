#include "Deals.h"

#include <cstdint>
#include <limits>

#include "Replace.h"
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
const char* const kPaidWords[] = {"Paid", "Completed", "Executed"};

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

// Serialising a text that is not valid UTF-8 throws; texts bound for the
// action request are tried before the lookup, so such a run sends nothing.
void RequireSendable(const std::string& text) { static_cast<void>(json(text).dump()); }

// The reason or feedback text and the signature of cancel and negative feedback.
struct SignedText {
    std::string message, sign;
};

SignedText SignedTextOf(const InputParser& parser) {
    SignedText text{GetVal(parser, "-m", "--message"), GetVal(parser, "-s", "--signature")};
    RequireSendable(text.message);
    RequireSendable(text.sign);
    return text;
}

void RemoveUtcFromTimes(json& deal) {
    RemoveUtc(deal, "date");
    RemoveUtcIn(deal, "feedback", "leave_before");
    RemoveUtcIn(deal, "payment", "until");
}

bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Reads [blanks][sign]digits from the start of text, as strtol would, into
// value; end is where the digits stop. False when there are no digits or the
// number does not fit 32 bits.
bool LeadingInt(const std::string& text, bool skipBlanks, std::int64_t& value, std::size_t& end) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::size_t pos = 0;
    while (skipBlanks && pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (pos >= text.size() || !IsDigit(text[pos])) return false;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kMax + 1) return false;
    }
    value = negative ? -magnitude : magnitude;
    end = pos;
    return FitsInt32(value);
}

// True when text has the layout of shape, where '9' stands for any digit.
bool MatchesShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '9' ? !IsDigit(text[i]) : text[i] != shape[i]) return false;
    return true;
}

std::string FormatUtc(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buff[70];
    std::strftime(buff, sizeof buff, "%Y-%m-%d %H:%M:%S", &tm);
    return buff;
}

// An upper-cased offset such as "-2H" or "10D" in seconds; false for
// anything else or an offset that does not fit 32 bits.
bool RelativeSeconds(const std::string& upper, std::int64_t& seconds) {
    if (upper.empty()) return false;
    std::int64_t unit = 0;
    switch (upper.back()) {
        case 'S': unit = 1; break;
        case 'M': unit = 60; break;
        case 'H': unit = 3600; break;
        case 'D': unit = 86400; break;
        default: return false;
    }
    const std::string number = upper.substr(0, upper.size() - 1);
    std::int64_t num = 0;
    std::size_t end = 0;
    if (!LeadingInt(number, false, num, end) || end != number.size()) return false;
    seconds = num * unit;
    return FitsInt32(seconds);
}

}  // namespace

// ---- create

std::string GetDateAt(const std::string& date, std::time_t now) {
    std::string upper = date;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.size() > 22) return upper;
    if (MatchesShape(upper, "9999-99-99")) return upper + " 00:00:00 UTC";
    if (MatchesShape(upper, "9999-99-99 99:99:99")) return upper + kUtc;
    std::int64_t seconds = 0;
    if (!RelativeSeconds(upper, seconds)) throw Failure("invalid time value: " + date);
    return FormatUtc(now + static_cast<std::time_t>(seconds));
}

ApiRequest CreateRequest(const std::string& address, const CreateOptions& options) {
    ordered_json body;
    body["at"] = options.at;
    body["type"] = options.type;
    body["seller"]["address"] = options.seller;
    body["customer"]["address"] = options.customer;
    body["payment"]["sum"] = options.sum;
    if (!options.pay.empty()) body["payment"]["until"] = options.pay;
    if (!options.leaveBefore.empty()) body["feedback"]["leave-before"] = options.leaveBefore;
    return JsonRequest("POST", address + kCreatePath, body);
}

Outcome CreateReply(const std::string& reply, const std::string& commandLine, bool isDebug) {
    if (reply.empty()) return NoResponseOutcome("");
    const json data = ParseReply(reply);
    const std::string lines = SuccessMessageLines(data);
    const std::string decoded = DecodedPayload(data);
    Outcome out{lines + decoded + "\n\n", 0};
    if (isDebug) out.text += DebugBlock(commandLine, reply, true, decoded);
    return out;
}

// ---- status and the lookup

ApiRequest DealLookupRequest(const std::string& address, const std::string& deal) {
    return JsonRequest("POST", address + kStatusPath, ordered_json{{"address", deal}});
}

bool NamesPaidState(const std::string& decoded) {
    for (const char* word : kPaidWords) {
        const std::size_t length = std::char_traits<char>::length(word);
        for (std::size_t at = decoded.find(word); at != std::string::npos; at = decoded.find(word, at + 1)) {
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

Outcome StatusReply(const std::string& reply, const std::string& commandLine, bool isDebug, bool checkPaid) {
    if (reply.empty()) return NoResponseOutcome("");
    const std::string decoded = DecodedPayload(ParseReply(reply));
    const bool isPayment = NamesPaidState(decoded);
    Outcome out{decoded + "\n\n", checkPaid && !isPayment ? 1 : 0};
    if (isDebug) out.text += DebugBlock(commandLine, reply, true, decoded + "\n");
    return out;
}

// ---- complete, cancel, negative feedback

json DealRecord(const std::string& lookupReply, bool allowAbsent) {
    json reply = ParseReply(lookupReply);
    // Moved out of the reply, not copied: the record can be most of it.
    json deal;
    if (reply.is_object() && reply.contains("deal"))
        deal = std::move(reply["deal"]);
    else
        static_cast<void>(Member(reply, "deal"));
    if (deal.is_object() || (allowAbsent && deal.is_null())) return deal;
    throw InvalidResponse("no deal record");
}

ApiRequest CompleteRequest(const std::string& address, json deal, int refund) {
    json& feedback = ObjectMember(deal, "feedback");
    feedback["status"] = refund > 0 ? "Negative" : "Positive";
    if (refund > 0) feedback["refund"] = refund;
    RemoveUtcFromTimes(deal);
    return JsonRequest("POST", address + kCompletePath, deal);
}

ApiRequest CancelRequest(const std::string& address, json deal, const std::string& message, const std::string& sign) {
    ObjectMember(deal, "seller")["signature"] = sign;
    ObjectMember(deal, "feedback")["comments"] = message;
    RemoveUtcFromTimes(deal);
    return JsonRequest("", address + kCancelPath, deal, /*followRedirects=*/true);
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
    return JsonRequest("", address + kFeedbackPath + url_encode(address), body, /*followRedirects=*/true);
}

Outcome ActionReply(const std::string& reply, const std::string& commandLine, bool isDebug) {
    if (reply.empty()) return NoResponseOutcome("");
    const std::string lines = SuccessMessageLines(ParseReply(reply));
    Outcome out{lines + "\n", 0};
    if (isDebug) out.text += DebugBlock(commandLine, lines, false, reply);
    return out;
}

int ParseRefund(const std::string& value) {
    std::int64_t refund = 0;
    std::size_t end = 0;
    if (!LeadingInt(value, true, refund, end)) throw Failure("invalid refund value: " + value);
    return static_cast<int>(refund);
}

// ---- the command object

struct Deals::Subcommand {
    const char* word;
    int (Deals::*help)();
    int (Deals::*run)();
};

// The order of this table decides which subcommand wins when several words
// are present, for help screens and for runs alike.
const Deals::Subcommand Deals::kSubcommands[] = {
    {"create", &Deals::HelpCreate, &Deals::Create},           {"status", &Deals::HelpDealStatus, &Deals::Status},
    {"complete", &Deals::HelpDealComplete, &Deals::Complete}, {"cancel", &Deals::HelpDealCancel, &Deals::Cancel},
    {"negative", &Deals::HelpDealNegative, &Deals::Negative},
};

Deals::Deals(const InputParser& parser, bool isRussian, std::string address, bool isDebug)
    : parser(parser), isRussian(isRussian), address(std::move(address)), isDebug(isDebug) {}

int Deals::Process() {
    const bool wantsHelp = parser.cmdWordExists("--help") || parser.cmdWordExists("-h");
    for (const Subcommand& sub : kSubcommands)
        if (wantsHelp && parser.cmdWordExists("deal") && parser.cmdWordExists(sub.word)) return (this->*sub.help)();
    return Update();
}

int Deals::Update() {
    for (const Subcommand& sub : kSubcommands)
        if (parser.cmdWordExists("deal") && parser.cmdWordExists(sub.word)) return (this->*sub.run)();
    return 1;
}

int Deals::HelpCreate() { return PrintHelp(kDealCreateHelp, isRussian); }
int Deals::HelpDealStatus() { return PrintHelp(kDealStatusHelp, isRussian); }
int Deals::HelpDealComplete() { return PrintHelp(kDealCompleteHelp, isRussian); }
int Deals::HelpDealCancel() { return PrintHelp(kDealCancelHelp, isRussian); }
int Deals::HelpDealNegative() { return PrintHelp(kDealNegativeHelp, isRussian); }

std::string Deals::GetVal(std::string first, std::string second) { return ::GetVal(parser, first, second); }

std::string Deals::GetDate(std::string date) { return GetDateAt(date, std::time(nullptr)); }

int Deals::Create() {
    CreateOptions options{GetVal("-a", "--at"),   GetVal("-s", "--seller"), GetVal("-c", "--customer"),
                          GetVal("-t", "--type"), GetVal("-g", "--sum"),    GetVal("-l", "--leave_before"),
                          GetVal("-p", "--pay")};
    const std::string& hyphenSpelling = parser.getCmdOption("--leave-before");
    if (!hyphenSpelling.empty()) options.leaveBefore = hyphenSpelling;
    if (!options.pay.empty()) options.pay = GetDate(options.pay);
    if (!options.leaveBefore.empty()) options.leaveBefore = GetDate(options.leaveBefore);
    const ApiRequest request = CreateRequest(address, options);
    return Emit(CreateReply(ExecCommand(request), request.commandLine(), isDebug));
}

ApiRequest Deals::CommonStatus() { return DealLookupRequest(address, parser.getLast()); }

int Deals::Status() {
    const ApiRequest request = CommonStatus();
    const bool checkPaid = parser.cmdOptionExists("-i") || parser.cmdOptionExists("--is-paid");
    const std::string reply = ExecCommand(request);
    if (isDebug) Emit(StatusDebugLines(request.commandLine(), reply));
    return Emit(StatusReply(reply, request.commandLine(), isDebug, checkPaid));
}

int Deals::LookupThen(const std::function<ApiRequest(const std::string& lookupReply)>& action) {
    const std::string lookup = ExecCommand(CommonStatus());
    if (lookup.empty()) return NoResponse("");
    const ApiRequest request = action(lookup);
    return Emit(ActionReply(ExecCommand(request), request.commandLine(), isDebug));
}

// Every refund value given is checked before anything is sent; "-r" wins.
int Deals::RefundOption() const {
    int refund = 0;
    for (const char* option : {"--refund", "-r"})
        if (parser.cmdOptionExists(option)) refund = ParseRefund(parser.getCmdOption(option));
    return refund;
}

int Deals::Complete() {
    const int refund = RefundOption();
    return LookupThen(
        [&](const std::string& reply) { return CompleteRequest(address, DealRecord(reply, false), refund); });
}

int Deals::Cancel() {
    const SignedText text = SignedTextOf(parser);
    return LookupThen([&](const std::string& reply) {
        return CancelRequest(address, DealRecord(reply, false), text.message, text.sign);
    });
}

int Deals::Negative() {
    const SignedText text = SignedTextOf(parser);
    return LookupThen([&](const std::string& reply) {
        return NegativeRequest(address, DealRecord(reply, true), text.message, text.sign);
    });
}
