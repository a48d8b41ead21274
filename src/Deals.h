#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "ExecCommand.h"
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
Outcome CreateReply(const std::string& reply, const std::string& commandLine, bool isDebug);

ApiRequest DealLookupRequest(const std::string& address, const std::string& deal);
// The lines --debug puts before everything else status prints, so they show
// even when the reply turns out empty or unreadable.
std::string StatusDebugLines(const std::string& commandLine, const std::string& reply);
// With checkPaid, the exit code tells a paid deal (0) from any other (1).
Outcome StatusReply(const std::string& reply, const std::string& commandLine, bool isDebug, bool checkPaid);
// True when "Paid", "Completed" or "Executed" stands in the text as a whole word.
bool NamesPaidState(const std::string& decoded);

// The deal record of a lookup reply; an absent record is an error unless
// allowAbsent, which gives null.
json DealRecord(const std::string& lookupReply, bool allowAbsent);
ApiRequest CompleteRequest(const std::string& address, json deal, int refund);
ApiRequest CancelRequest(const std::string& address, json deal, const std::string& message, const std::string& sign);
ApiRequest NegativeRequest(const std::string& address, const json& deal, const std::string& message,
                           const std::string& sign);
// The printed answer to complete, cancel and negative feedback.
Outcome ActionReply(const std::string& reply, const std::string& commandLine, bool isDebug);

// A time option as the daemon takes it, relative times counted from now;
// throws Failure("invalid time value: ...") for anything else.
std::string GetDateAt(const std::string& date, std::time_t now);
// A refund value's leading whole number; throws Failure("invalid refund
// value: ...") when it has none or it does not fit 32 bits.
int ParseRefund(const std::string& value);

// The deal group: one subcommand per run, chosen by the table in Deals.cpp.
class Deals {
public:
    Deals(const InputParser& parser, bool isRussian, std::string address, bool isDebug);
    int Process();

private:
    struct Subcommand;
    static const Subcommand kSubcommands[];

    InputParser parser;
    bool isRussian;
    std::string address;
    bool isDebug;

    int HelpCreate();
    int HelpDealStatus();
    int HelpDealComplete();
    int HelpDealCancel();
    int HelpDealNegative();
    int Update();
    int Create();
    int Status();
    ApiRequest CommonStatus();
    int Complete();
    int Cancel();
    int Negative();
    std::string GetVal(std::string first, std::string second);
    std::string GetDate(std::string date);

    // Runs the lookup, then the action request built from its reply.
    int LookupThen(const std::function<ApiRequest(const std::string& lookupReply)>& action);
    int RefundOption() const;
};
