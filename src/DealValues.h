#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The values of the deal options that the client reads rather than passes on.

// A time option as the daemon takes it, relative times counted from now;
// throws Failure("invalid time value: ... (use ...)") for anything else.
std::string GetDateAt(const std::string& date, std::time_t now);

// A relative time such as "30s", "90m", "-2H" or "10D" (any case) in
// seconds; nothing for anything else or an offset that does not fit 32 bits.
std::optional<std::int64_t> OffsetSeconds(const std::string& offset);

// So many seconds as a relative time in the largest unit that holds them a
// whole number of times: "1d", "90m", "45s".
std::string OffsetText(long seconds);

// The largest refund: the whole sum.
constexpr long kMaxRefund = 100;

// A refund value in percent: blanks, then "+", digits, "." with digits and
// "%", each but the digits optional, and nothing else. Throws
// Failure("invalid refund value: ...") for another shape, with why for a
// fraction of a percent and for more than kMaxRefund.
int ParseRefund(const std::string& value);
