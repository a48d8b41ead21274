#pragma once
#include <ctime>
#include <string>

// The values of the deal options that the client reads rather than passes on.

// A time option as the daemon takes it, relative times counted from now;
// throws Failure("invalid time value: ... (use ...)") for anything else.
std::string GetDateAt(const std::string& date, std::time_t now);

// The largest refund: the whole sum.
constexpr long kMaxRefund = 100;

// A refund value in percent: blanks, then "+", digits, "." with digits and
// "%", each but the digits optional, and nothing else. Throws
// Failure("invalid refund value: ...") for another shape, with why for a
// fraction of a percent and for more than kMaxRefund.
int ParseRefund(const std::string& value);
