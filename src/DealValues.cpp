/*
 * Turns the time and refund options into values for a deal, refusing bad input with a Failure that
 * quotes it. GetDateAt tries the absolute layouts first and then OffsetSeconds, whose result it
 * adds to the given time. OffsetText goes the other way, from seconds to a short text. Letters and
 * digits are tested as plain ASCII, so the locale does not change what is accepted.
 */
#include "DealValues.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

#include "Outcome.h"

namespace {

constexpr char kUtc[] = " UTC";
constexpr char kTimeForms[] = " (use YYYY-MM-DD, \"YYYY-MM-DD HH:MM:SS\" or an offset such as 30M, 12H, 7D)";

// The units of a relative time, the largest first.
struct OffsetUnit {
    char letter;  // upper case
    long seconds;
};
// OffsetText depends on this order, largest first, and on the last unit being one second.
constexpr OffsetUnit kOffsetUnits[] = {{'D', 86400}, {'H', 3600}, {'M', 60}, {'S', 1}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Reads [sign]digits from the start of text, as strtol would, into
// value; end is where the digits stop. False when there are no digits or the
// number does not fit 32 bits.
bool LeadingInt(const std::string& text, std::int64_t& value, std::size_t& end) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (pos >= text.size() || !IsDigit(text[pos])) return false;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // The bound lets 2147483648 through because its negative still fits 32 bits; FitsInt32
        // below then refuses the positive one. Leaving the loop here also keeps a long run of
        // digits from overflowing magnitude.
        if (magnitude > kMax + 1) return false;
    }
    value = negative ? -magnitude : magnitude;
    end = pos;
    return FitsInt32(value);
}

// True when text has the layout of shape, where '9' stands for any digit.
bool MatchesShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '9' ? !IsDigit(text[i]) : text[i] != shape[i]) return false;
    return true;
}

std::string FormatUtc(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buff[70];
    std::strftime(buff, sizeof buff, "%Y-%m-%d %H:%M:%S", &tm);
    return buff;
}

std::string UpperCased(const std::string& text) {
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

std::optional<std::int64_t> OffsetSeconds(const std::string& offset) {
    const std::string upper = UpperCased(offset);
    if (upper.empty()) return std::nullopt;
    // The last character alone selects the unit: "90m" is upper-cased to "90M", matches 'M', and
    // leaves "90" as the number.
    const auto unit = std::find_if(std::begin(kOffsetUnits), std::end(kOffsetUnits),
                                   [&](const OffsetUnit& each) { return each.letter == upper.back(); });
    if (unit == std::end(kOffsetUnits)) return std::nullopt;
    const std::string number = upper.substr(0, upper.size() - 1);
    std::int64_t num = 0;
    std::size_t end = 0;
    // The end test refuses text between number and unit, as in "1x0M". The product is taken in 64
    // bits, where a 32-bit number times 86400 cannot overflow, and only then checked: 24855D is
    // 2147472000 seconds and fits, 24856D does not.
    if (!LeadingInt(number, num, end) || end != number.size() || !FitsInt32(num * unit->seconds))
        return std::nullopt;
    return num * unit->seconds;
}

std::string OffsetText(long seconds) {
    // For 5400 seconds a day and an hour both leave a remainder and a minute does not, so the text
    // is "90m". Zero divides by the first unit and gives "0d".
    const OffsetUnit* unit = std::begin(kOffsetUnits);
    while (seconds % unit->seconds != 0) ++unit;  // the last unit, the second, ends it
    return std::to_string(seconds / unit->seconds) + static_cast<char>(unit->letter - 'A' + 'a');
}

std::string GetDateAt(const std::string& date, std::time_t now) {
    const std::string upper = UpperCased(date);
    if (upper.size() > 22) return upper;
    if (MatchesShape(upper, "9999-99-99")) return upper + " 00:00:00 UTC";
    if (MatchesShape(upper, "9999-99-99 99:99:99")) return upper + kUtc;
    const std::optional<std::int64_t> seconds = OffsetSeconds(upper);
    if (!seconds) throw Failure("invalid time value: " + date + kTimeForms);
    return FormatUtc(now + static_cast<std::time_t>(*seconds));
}

int ParseRefund(const std::string& value) {
    const std::string refusal = "invalid refund value: " + value;
    std::size_t pos = 0;
    while (pos < value.size() && IsBlank(value[pos])) ++pos;
    if (pos < value.size() && value[pos] == '+') ++pos;
    const std::size_t digits = pos;
    // The bound is tested before each digit is added, so percent never exceeds 1009: "1000" grows
    // to 1000, and later digits are read but no longer counted.
    long percent = 0;
    // Past the bound it stays past it, without overflowing.
    for (; pos < value.size() && IsDigit(value[pos]); ++pos)
        if (percent <= kMaxRefund) percent = percent * 10 + (value[pos] - '0');
    bool number = pos > digits;
    bool fraction = false;
    // "25.0" is accepted as 25, "25.5" sets fraction, and "25." clears number because no digit
    // follows the point.
    if (number && pos < value.size() && value[pos] == '.') {
        const std::size_t decimals = ++pos;
        for (; pos < value.size() && IsDigit(value[pos]); ++pos) fraction = fraction || value[pos] != '0';
        number = pos > decimals;
    }
    if (pos < value.size() && value[pos] == '%') ++pos;
    // A shape of its own is refused whole: "1OO" is no 1, "0x10" no 0, "-5" no refund.
    if (!number || pos != value.size()) throw Failure(refusal);
    // The shape is settled by now, so the two refusals from here on can give a reason. "150.5"
    // breaks both rules and is told about the fraction.
    if (fraction) throw Failure(refusal + " (a whole number of percent)");
    if (percent > kMaxRefund) throw Failure(refusal + " (at most " + std::to_string(kMaxRefund) + ")");
    return static_cast<int>(percent);
}
