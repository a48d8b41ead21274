#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "Exchange.h"
#include "JsonWire.h"
#include "Outcome.h"

class CommandCall;

// The request and reply halves of the deal subcommands, free of I/O so that
// tests and fuzzers can drive them without curl.

// The values of deal create, before the times are converted.
struct CreateOptions {
    std::string at, seller, customer, type, sum, leaveBefore, pay;
};
ApiRequest CreateRequest(const std::string& address, const CreateOptions& options);
Outcome CreateReply(const Exchange& exchange);

ApiRequest DealLookupRequest(const std::string& address, const std::string& deal);
// The lines --debug puts before everything else status prints, so they show
// even when the reply turns out empty or unreadable.
Pieces StatusDebugLines(const Exchange& exchange);
// With checkPaid, the exit code tells a paid deal (0) from any other (1).
Outcome StatusReply(const Exchange& exchange, bool checkPaid);
// The payload a status outcome shows (and an empty line after it), before
// the road, also when the outcome is already its --json line.
std::string ShownPayload(const Outcome& status, const Exchange& exchange);
// True when "Paid", "Completed" or "Executed" stands in the text as a whole word.
bool NamesPaidState(const std::string& decoded);

// The deal record of a lookup reply; an absent record is an error unless
// allowAbsent, which gives null.
json DealRecord(const std::string& lookupReply, bool allowAbsent);
// The same, but nothing when the reply is an object without a record (the
// daemon knows no such deal); a reply of another shape is an error.
std::optional<json> FoundDeal(const std::string& lookupReply);
// The failure of complete and cancel when the lookup found no deal for the
// last argument: one line, after the lookup's debug lines when wanted.
Failure NoDealFound(const std::string& deal, const Exchange& lookup, bool isDebug);
ApiRequest CompleteRequest(const std::string& address, json deal, int refund);
ApiRequest CancelRequest(const std::string& address, json deal, const std::string& message, const std::string& sign);
ApiRequest NegativeRequest(const std::string& address, const json& deal, const std::string& message,
                           const std::string& sign);
// The printed answer to complete, cancel and negative feedback.
Outcome ActionReply(const Exchange& exchange);

// The deal subcommands, run from the command table.
class Deals {
public:
    explicit Deals(const CommandCall& call);
    Outcome Create();
    Outcome Status();
    Outcome Complete();
    Outcome Cancel();
    Outcome Negative();

private:
    const CommandCall& call;
    const Context& context;

    ApiRequest CommonStatus();
    std::string GetVal(const char* option);
    std::string GetDate(std::string date);

    // The lookup, a reading of its deal record, then the action request
    // built from it; without a record, only negative feedback goes on (with
    // nulls).
    Outcome LookupThen(const std::function<ApiRequest(json deal)>& action, bool allowAbsent);
    int RefundOption() const;
};
