#include "AccountUpdate.h"

#include <utility>

#include "JsonOutput.h"
#include "JsonWire.h"
#include "Send.h"
#include "ShowDebug.h"
#include "cleanHtml.h"
#include "help.h"

namespace {

constexpr char kUpdatePath[] = "/api/v1/client/update";

constexpr char kNoDate[] = "option -d | --date required";
constexpr char kNoSignature[] = "option -s | --signature required";
constexpr char kNoData[] = "one of this parameter required: -p | --pgp, -u| --url, -b| --bitmessage";
constexpr char kEmptyDate[] = "data cold't be empty";
constexpr char kEmptySignature[] = "signature cold't be empty";
constexpr char kEmptyUrl[] = "url cold't be empty";
constexpr char kEmptyBitmessage[] = "bitmessage cold't be empty";
constexpr char kEmptyPgp[] = "pgp cold't be empty";

// Completes a fixed request with the daemon address and the body, runs it.
Outcome Sent(const Context& context, ApiRequest request, const ordered_json& body) {
    request.address = context.address;
    request.body = BodyText(body);
    return Send(context, request, [&](const std::string& reply, const std::string& line) {
        return AccountUpdateReply(reply, line, context);
    });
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

Outcome Refuse(const char* message) { return {std::string(message) + "\n", 1, true}; }

}  // namespace

ApiRequest AccountUpdateUrl() { return JsonEndpoint("POST", "", kUpdatePath); }
ApiRequest AccountUpdateBtm() { return JsonEndpoint("POST", "", kUpdatePath); }
ApiRequest AccountUpdatePgp() { return JsonEndpoint("POST", "", kUpdatePath); }

std::vector<std::string> SplitUrls(const std::string& urls) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t comma; (comma = urls.find(',', start)) != std::string::npos; start = comma + 1)
        pieces.push_back(urls.substr(start, comma - start));
    if (start < urls.size()) pieces.push_back(urls.substr(start));
    return pieces;
}

Outcome AccountUpdateReply(const std::string& reply, const std::string& commandLine, const Context& context) {
    const json data = ParseReply(reply);
    const std::string lines = SuccessMessageLines(data);
    const std::string cleaned = cleanup_html(DecodedPayload(data));
    Outcome out{lines + "\n", 0};
    if (context.isDebug) out.text += DebugBlock(context.invocation, commandLine, lines, true, cleaned);
    return WithJson(out, reply, context, PayloadForm::kCleaned);
}

AccountUpdate::AccountUpdate(const InputParser& parser, const Context& context) : parser(parser), context(context) {
    this->context.address = DaemonAddress(parser);
    this->context.isDebug = DebugWanted(parser);
}

Outcome AccountUpdate::Process() { return parser.cmdWordExists("--help") ? Help() : Update(); }

Outcome AccountUpdate::Help() { return {HelpText(kAccountUpdateHelp, context.isRussian), 0}; }

Outcome AccountUpdate::Update() {
    auto has = [this](const char* a, const char* b) { return parser.cmdOptionExists(a) || parser.cmdOptionExists(b); };
    if (!has("-d", "--date")) return Refuse(kNoDate);
    if (!has("-s", "--signature")) return Refuse(kNoSignature);
    if (!has("-p", "--pgp") && !has("-u", "--url") && !has("-b", "--bitmessage")) return Refuse(kNoData);
    const std::string date = GetVal(parser, "-d", "--date");
    if (date.empty()) return Refuse(kEmptyDate);
    const std::string signature = GetVal(parser, "-s", "--signature");
    if (signature.empty()) return Refuse(kEmptySignature);

    if (has("-u", "--url")) {
        const std::string urls = GetVal(parser, "-u", "--url");
        return urls.empty() ? Refuse(kEmptyUrl) : ProcessUrl(date, signature, urls);
    }
    if (has("-b", "--bitmessage")) {
        const std::string btmsg = GetVal(parser, "-b", "--bitmessage");
        return btmsg.empty() ? Refuse(kEmptyBitmessage) : ProcessBitmessage(date, signature, btmsg);
    }
    const std::string pgp = GetVal(parser, "-p", "--pgp");
    return pgp.empty() ? Refuse(kEmptyPgp) : ProcessPgp(date, signature, pgp);
}

Outcome AccountUpdate::ProcessUrl(std::string date, std::string signature, std::string urls) {
    const ordered_json body = UpdateBody(parser.getLast(), date, "url", SplitUrls(urls), signature);
    return Sent(context, AccountUpdateUrl(), body);
}

Outcome AccountUpdate::ProcessBitmessage(std::string date, std::string signature, std::string btmsg) {
    const ordered_json body = UpdateBody(parser.getLast(), date, "bitmessage", ordered_json::array({btmsg}), signature);
    return Sent(context, AccountUpdateBtm(), body);
}

Outcome AccountUpdate::ProcessPgp(std::string date, std::string signature, std::string pgp) {
    const ordered_json body = UpdateBody(parser.getLast(), date, "pgp", pgp, signature);
    return Sent(context, AccountUpdatePgp(), body);
}
