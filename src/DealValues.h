#pragma once
#include <ctime>
#include <string>

// The values of the deal options that the client reads rather than passes on.

// A time option as the daemon takes it, relative times counted from now;
// throws Failure("invalid time value: ... (use ...)") for anything else.
std::string GetDateAt(const std::string& date, std::time_t now);

// A refund value's leading whole number; throws Failure("invalid refund
// value: ...") when it has none, it is below 0 or it does not fit 32 bits.
int ParseRefund(const std::string& value);
