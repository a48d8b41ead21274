#pragma once
#include <optional>
#include <string>

#include "InputParser.h"
#include "LineReading.h"

// Checks of the command line made before anything is sent. Each throws a
// Failure that names the first offending token.

// An option joined to its value with "=" ("--refund=50") is not read as that
// option, so a run would go on without it: money actions without the
// refund, requests to the default daemon. Any spelling of the command table
// followed by "=" is refused, whichever command runs.
void RefuseJoinedValues(const LineReading& reading);

// A number of seconds in ASCII digits alone, low to high (high at most
// INT_MAX); anything else, the empty text included, throws
// Failure(refusal + value).
int SecondsOf(const std::string& value, long low, long high, const std::string& refusal);

// The --timeout value in seconds: ASCII digits alone, 0 to
// kMaxTimeoutSeconds; nothing when the option is absent.
std::optional<int> TimeoutOf(const LineReading& reading);

struct Command;

// An empty value would be sent as it is ("sum":"") or read as none: any
// option's empty value is refused, but the message text's (an empty text is
// a text), --address's (empty is none: VELK_ADDRESS or the default applies)
// and those of a command that refuses them in words of its own.
void RefuseEmptyValues(const LineReading& reading, const Command& command);

// A token that looks like an option but is neither one of the command's
// options nor a global one would be ignored, and the run would go on without
// what the user meant ("--refunds 50" completing with the full sum). It is
// refused, with the one spelling of the command near it (OnlyNear) when
// there is one, or else the command's help to read. Only free tokens are
// looked at: an option's value is that value, and the last token of a
// command that names an account or a deal is that account or deal.
void RefuseUnknownOptions(const LineReading& reading, const Command& command);
