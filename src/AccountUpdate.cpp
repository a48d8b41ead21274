#include "AccountUpdate.h"

#include <utility>

#include "CommandCall.h"
#include "InputFile.h"
#include "JsonWire.h"
#include "Send.h"
#include "cleanHtml.h"

namespace {

constexpr char kUpdatePath[] = "/api/v1/client/update";

constexpr char kNoDate[] = "option -d | --date required";
constexpr char kNoSignature[] = "option -s | --signature required";
constexpr char kNoData[] = "one of this parameter required: -p | --pgp, -u| --url, -b| --bitmessage";
constexpr char kEmptyDate[] = "data cold't be empty";
constexpr char kEmptySignature[] = "signature cold't be empty";

// The members an update can change, in the order they are looked for: the
// first one given is sent.
struct Change {
    const char* option;  // one spelling of it
    const char* member;
    const char* emptyMessage;
    ordered_json (*value)(const std::string& given);
    // The option that names a file holding the value instead, and the
    // refusal of both given; nullptr for none.
    const char* fileOption = nullptr;
    const char* bothGiven = nullptr;
};

const Change kChanges[] = {
    {"--url", "url", "url cold't be empty", [](const std::string& v) { return ordered_json(SplitUrls(v)); }},
    {"--bitmessage", "bitmessage", "bitmessage cold't be empty",
     [](const std::string& v) { return ordered_json::array({v}); }},
    // A key spans many lines; from a file it keeps them all, the last line
    // end included, which "$(cat key.asc)" would drop.
    {"--pgp", "pgp", "pgp cold't be empty", [](const std::string& v) { return ordered_json(v); }, "--pgp-file",
     "use either -p or --pgp-file"},
};

bool Given(const CommandCall& call, const Change& change) {
    return call.has(change.option) || (change.fileOption && call.has(change.fileOption));
}

// The body of every update: the account, the date, the one changed member,
// the signature, in this order.
ordered_json UpdateBody(const std::string& bkaddress, const std::string& date, const char* member, ordered_json value,
                        const std::string& signature) {
    ordered_json body;
    body["address"] = bkaddress;
    body["date"] = date;
    body[member] = std::move(value);
    body["sign"] = signature;
    return body;
}

// The value of a required option: refused when absent or empty.
std::string Required(const CommandCall& call, const char* option, const char* absent, const char* empty) {
    if (!call.has(option)) throw Failure(absent);
    std::string value = call.value(option);
    if (value.empty()) throw Failure(empty);
    return value;
}

// The changed value, from the command line or from the file named.
std::string ChangedValue(const CommandCall& call, const Change& change) {
    if (!change.fileOption || !call.has(change.fileOption))
        return Required(call, change.option, kNoData, change.emptyMessage);
    std::string value = ReadInputFile(call.value(change.fileOption), call.context.timeout);
    if (value.empty()) throw Failure(change.emptyMessage);
    return value;
}

}  // namespace

ApiRequest AccountUpdateRequest() { return JsonEndpoint("POST", "", kUpdatePath); }

std::vector<std::string> SplitUrls(const std::string& urls) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t comma; (comma = urls.find(',', start)) != std::string::npos; start = comma + 1)
        pieces.push_back(urls.substr(start, comma - start));
    if (start < urls.size()) pieces.push_back(urls.substr(start));
    return pieces;
}

Outcome AccountUpdateReply(const Exchange& exchange) {
    EnvelopeReply envelope = ParseEnvelope(exchange.reply);
    const json& data = envelope.data;
    std::string lines = SuccessMessageLines(data);
    Outcome out{lines + "\n", 0};
    out.daemonRefused = !SaysSuccess(data);
    out.debug = DebugView{true, std::move(lines), cleanup_html(DecodedPayload(envelope))};
    out.json = JsonView{PayloadForm::kCleaned};
    return out;
}

// Every presence is checked before any value, as the messages are ordered; a
// value both given and named by file is refused whichever change is sent.
Outcome AccountUpdate::Update() {
    if (!call.has("--date")) throw Failure(kNoDate);
    if (!call.has("--signature")) throw Failure(kNoSignature);
    const Change* change = nullptr;
    for (const Change& each : kChanges) {
        if (each.fileOption && call.has(each.option) && call.has(each.fileOption)) throw Failure(each.bothGiven);
        if (!change && Given(call, each)) change = &each;
    }
    if (!change) throw Failure(kNoData);
    const std::string date = Required(call, "--date", kNoDate, kEmptyDate);
    const std::string signature = Required(call, "--signature", kNoSignature, kEmptySignature);
    const std::string given = ChangedValue(call, *change);

    ApiRequest request = AccountUpdateRequest();
    request.address = call.context.address;
    request.body = BodyText(UpdateBody(call.last(), date, change->member, change->value(given), signature));
    request.change = ChangeCheck{"update", {"account", "status", call.last()}};
    return Send(call.context, request, AccountUpdateReply);
}
