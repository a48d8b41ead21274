#pragma once
#include <functional>
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "Exchange.h"
#include "Outcome.h"

// What a command makes of a reply: its printed text, exit code, and the
// parts of the --debug block and the --json line that depend on it.
using ReplyHalf = std::function<Outcome(const Exchange& exchange)>;
// Lines that --debug writes before anything else, whatever the reply turns
// out to be.
using Preface = std::function<Pieces(const Exchange& exchange)>;

// How long a request may take, and the option that says so.
struct RequestLimit {
    int seconds;  // 0: no limit
    const char* option;
};

// Runs the request within --timeout.
Exchange Exchanged(const Context& context, const ApiRequest& request);
// Runs the request within a limit of its own.
Exchange Exchanged(const Context& context, const ApiRequest& request, const RequestLimit& limit);
// How a failed run ended, from what the road sent: a change that may have
// reached the daemon, only requests that change nothing, or nothing at all.
Ending FailedRunEnding();

// An empty reply means the daemon gave none: throws NoResponse, after the
// preface.
void RequireReply(const Exchange& exchange, const Pieces& preface = {});

// A reply that cannot be read: the failure names the true cause (a reply
// that is not JSON at all, with how it begins and the proxy that may have
// sent it, or one that is JSON but for a number or its text encoding) and,
// for a change, that it may have been done.
Failure Unreadable(Failure failure, const Context& context, const Exchange& exchange);

// What read returns; a failure to read the exchange's reply goes on as
// Unreadable says.
template <typename Read>
auto Reading(const Context& context, const Exchange& exchange, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (Failure& failure) {
        throw Unreadable(std::move(failure), context, exchange);
    }
}

// The one road of every request: runs it (Exchanged), then Delivered; in a
// dry run, DryRun.
Outcome Send(const Context& context, const ApiRequest& request, const ReplyHalf& render, const Preface& preface = {});

// --dry-run: the request refused as a run refuses it, else printed in place
// of being sent (DryRunText, or DryRunJsonLine with --json), exit code 0.
Outcome DryRun(const Context& context, const ApiRequest& request);

// The reply rendered, then the debug block added or the --json line put in
// place of the text, as the run asks; the preface goes first, also before a
// failure. An empty reply throws NoResponse.
Outcome Delivered(const Context& context, Exchange exchange, const ReplyHalf& render, const Preface& preface = {});
