#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "Outcome.h"

class CommandCall;

// deal status --wait: the lookup asked again and again until the deal is
// paid or the time is up, so that a shop's script need not loop itself.

constexpr std::chrono::seconds kDefaultEvery{10};
constexpr long kMaxWaitSeconds = 86400;  // a day
constexpr long kMaxEverySeconds = 3600;  // an hour
// What the two take, as the refusals say it.
constexpr char kWaitForms[] = "seconds, or a time such as 90m, 1h, 1d";

struct WaitSpan {
    std::chrono::seconds total;
    std::chrono::seconds every = kDefaultEvery;  // from the start of one request to the next
};

// A --wait or --every value: seconds in ASCII digits alone, or a relative
// time as -p takes it (30s, 90m, 1h, 1d), 1 second to high; anything else
// throws Failure(refusal + value + " (" + the forms + "; at most " +
// OffsetText(high) + ")").
std::chrono::seconds WaitValueOf(const std::string& value, long high, const std::string& refusal);

// The --wait and --every values, checked before anything is sent (--every
// also without --wait); nothing when --wait is absent.
std::optional<WaitSpan> WaitSpanOf(const CommandCall& call);

// The deal's state for the progress line: what follows "State:" on its line
// of the payload, markup removed, cut to 40 display columns.
std::string StateShown(const std::string& decoded);
// The progress line: the state, the time waited and the time left, in at
// most columns display columns when the times fit: the state is cut ("...")
// to make room.
std::string WaitLine(const std::string& state, std::chrono::seconds waited, std::chrono::seconds left,
                     std::size_t columns = std::string::npos);

// Asks until a reply names a paid state or span.total has passed, then gives
// what deal status -i gives for the last reply (its debug lines only); when
// no request got a reply, NoResponse.
Outcome WaitForPayment(const Context& context, const ApiRequest& lookup, const WaitSpan& span);

// deal status: with --wait (or --every) the wait, its values checked first;
// else, and in a dry run, which shows the wait's lookup once, the one lookup.
Outcome DealStatus(const CommandCall& call);
