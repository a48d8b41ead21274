#pragma once
#include <string>

#include "InputParser.h"

// Checks of the command line made before anything is sent. Each throws a
// Failure that names the first offending token.

// An option joined to its value with "=" ("--refund=50") is not read as that
// option, so a run would go on without it: money actions without the
// refund, requests to the default daemon. Any of the program's own option
// spellings followed by "=" is refused.
void RefuseJoinedValues(const InputParser& input);

// The --timeout value in seconds: ASCII digits alone, 0 to 86400; the default
// when the option is absent.
int TimeoutOf(const InputParser& input, int fallback);
