#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "InputParser.h"
#include "JsonWire.h"
#include "Output.h"

// The request and reply halves of the deal subcommands, free of I/O so that
// tests and fuzzers can drive them without curl.

// The values of deal create, before the times are converted.
struct CreateOptions {
    std::string at, seller, customer, type, sum, leaveBefore, pay;
};
ApiRequest CreateRequest(const std::string& address, const CreateOptions& options);
Outcome CreateReply(const std::string& reply, const std::string& commandLine, const Context& context);

ApiRequest DealLookupRequest(const std::string& address, const std::string& deal);
// The lines --debug puts before everything else status prints, so they show
// even when the reply turns out empty or unreadable.
std::string StatusDebugLines(const std::string& commandLine, const std::string& reply);
// With checkPaid, the exit code tells a paid deal (0) from any other (1).
Outcome StatusReply(const std::string& reply, const std::string& commandLine, const Context& context, bool checkPaid);
// True when "Paid", "Completed" or "Executed" stands in the text as a whole word.
bool NamesPaidState(const std::string& decoded);

// The deal record of a lookup reply; an absent record is an error unless
// allowAbsent, which gives null.
json DealRecord(const std::string& lookupReply, bool allowAbsent);
// The same, but nothing when the reply is an object without a record (the
// daemon knows no such deal); a reply of another shape is an error.
std::optional<json> FoundDeal(const std::string& lookupReply);
// What complete and cancel print when the lookup found no deal for the last
// argument: after the lookup's debug lines with --debug, one line, exit 1.
Outcome NoDealFound(const std::string& deal, const std::string& commandLine, const std::string& reply,
                    const Context& context);
ApiRequest CompleteRequest(const std::string& address, json deal, int refund);
ApiRequest CancelRequest(const std::string& address, json deal, const std::string& message, const std::string& sign);
ApiRequest NegativeRequest(const std::string& address, const json& deal, const std::string& message,
                           const std::string& sign);
// The printed answer to complete, cancel and negative feedback.
Outcome ActionReply(const std::string& reply, const std::string& commandLine, const Context& context);

// The deal group: one subcommand per run, chosen by the table in Deals.cpp.
class Deals {
public:
    Deals(const InputParser& parser, const Context& context);
    Outcome Process();

private:
    struct Subcommand;
    static const Subcommand kSubcommands[];

    InputParser parser;
    Context context;

    Outcome Update();
    Outcome Create();
    Outcome Status();
    ApiRequest CommonStatus();
    Outcome Complete();
    Outcome Cancel();
    Outcome Negative();
    std::string GetVal(std::string first, std::string second);
    std::string GetDate(std::string date);

    // Runs the lookup, then the action request built from its deal record;
    // without a record, only negative feedback goes on (with nulls).
    Outcome LookupThen(const std::function<ApiRequest(json deal)>& action, bool allowAbsent);
    int RefundOption() const;
};
