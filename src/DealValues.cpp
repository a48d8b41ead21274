#include "DealValues.h"

#include <cstdint>
#include <limits>

#include "Outcome.h"

namespace {

constexpr char kUtc[] = " UTC";
constexpr char kTimeForms[] = " (use YYYY-MM-DD, \"YYYY-MM-DD HH:MM:SS\" or an offset such as 30M, 12H, 7D)";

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

// An upper-cased offset such as "-2H" or "10D" in seconds; false for
// anything else or an offset that does not fit 32 bits.
bool RelativeSeconds(const std::string& upper, std::int64_t& seconds) {
    if (upper.empty()) return false;
    std::int64_t unit = 0;
    switch (upper.back()) {
        case 'S': unit = 1; break;
        case 'M': unit = 60; break;
        case 'H': unit = 3600; break;
        case 'D': unit = 86400; break;
        default: return false;
    }
    const std::string number = upper.substr(0, upper.size() - 1);
    std::int64_t num = 0;
    std::size_t end = 0;
    if (!LeadingInt(number, num, end) || end != number.size()) return false;
    seconds = num * unit;
    return FitsInt32(seconds);
}

}  // namespace

std::string GetDateAt(const std::string& date, std::time_t now) {
    std::string upper = date;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper.size() > 22) return upper;
    if (MatchesShape(upper, "9999-99-99")) return upper + " 00:00:00 UTC";
    if (MatchesShape(upper, "9999-99-99 99:99:99")) return upper + kUtc;
    std::int64_t seconds = 0;
    if (!RelativeSeconds(upper, seconds)) throw Failure("invalid time value: " + date + kTimeForms);
    return FormatUtc(now + static_cast<std::time_t>(seconds));
}

int ParseRefund(const std::string& value) {
    const std::string refusal = "invalid refund value: " + value;
    std::size_t pos = 0;
    while (pos < value.size() && IsBlank(value[pos])) ++pos;
    if (pos < value.size() && value[pos] == '+') ++pos;
    const std::size_t digits = pos;
    long percent = 0;
    // Past the bound it stays past it, without overflowing.
    for (; pos < value.size() && IsDigit(value[pos]); ++pos)
        if (percent <= kMaxRefund) percent = percent * 10 + (value[pos] - '0');
    bool number = pos > digits;
    bool fraction = false;
    if (number && pos < value.size() && value[pos] == '.') {
        const std::size_t decimals = ++pos;
        for (; pos < value.size() && IsDigit(value[pos]); ++pos) fraction = fraction || value[pos] != '0';
        number = pos > decimals;
    }
    if (pos < value.size() && value[pos] == '%') ++pos;
    // A shape of its own is refused whole: "1OO" is no 1, "0x10" no 0, "-5" no refund.
    if (!number || pos != value.size()) throw Failure(refusal);
    if (fraction) throw Failure(refusal + " (a whole number of percent)");
    if (percent > kMaxRefund) throw Failure(refusal + " (at most " + std::to_string(kMaxRefund) + ")");
    return static_cast<int>(percent);
}
