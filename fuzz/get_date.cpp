// GetDate: each value is an absolute time passed on, an offset from now, or
// refused with "invalid time value: " and the value as typed.
#include <regex>

#include "DealValues.h"
#include "FuzzCheck.h"

namespace {

constexpr std::time_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Utc(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The text the daemon should get, or "" when the value must be refused.
std::string Expected(const std::string& value) {
    static const std::regex day("[0-9]{4}-[0-9]{2}-[0-9]{2}");
    static const std::regex moment("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    static const std::regex offset("([+-]?)0*([0-9]{1,10})([SMHD])");
    const std::string upper = Upper(value);
    if (upper.size() > 22) return upper;
    if (std::regex_match(upper, day)) return upper + " 00:00:00 UTC";
    if (std::regex_match(upper, moment)) return upper + " UTC";
    std::smatch parts;
    if (!std::regex_match(upper, parts, offset)) return "";
    const long long unit = parts[3] == "S" ? 1 : parts[3] == "M" ? 60 : parts[3] == "H" ? 3600 : 86400;
    const long long seconds = (parts[1] == "-" ? -1 : 1) * std::stoll(parts[2]) * unit;
    if (seconds < -2147483648LL || seconds > 2147483647LL) return "";
    return Utc(kNow + static_cast<std::time_t>(seconds));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string value = TextOf(data, size);
    const std::string expected = Expected(value);
    try {
        FUZZ_REQUIRE(GetDateAt(value, kNow) == expected);
        FUZZ_REQUIRE(!expected.empty());
    } catch (const Failure& e) {
        // An argument never holds a NUL byte; a message ends at the first one.
        const std::string message = "invalid time value: " + value +
                                    " (use YYYY-MM-DD, \"YYYY-MM-DD HH:MM:SS\" or an offset such as 30M, 12H, 7D)";
        FUZZ_REQUIRE(e.what() == message.substr(0, message.find('\0')));
        FUZZ_REQUIRE(expected.empty());
    }
    return 0;
}
