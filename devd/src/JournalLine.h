// A line of the state file in its current format: a JSON object whose first
// member is its number, "seq", and whose last, "crc", is the CRC-32 of the
// text before it, in hexadecimal:
//     {"seq":12,"feedbackSeq":3,"deals":[...],"crc":"1c291ca3"}
// A line that was altered, or cut short and written over, no longer matches
// its checksum, even where it is still JSON.
#pragma once
#include <string>
#include <string_view>

namespace devd {

// The line (with its newline) of record `seq` holding `members`, the text of
// JSON members without braces ("\"a\":1,\"b\":[]").
std::string SealedLine(long long seq, std::string_view members);

enum class Seal {
    kNone,      // no "crc" member at the end: a line of an earlier format
    kMatches,
    kBroken,    // a "crc" member that does not match the text
};
// Checks a line (without its newline).
Seal CheckSeal(std::string_view line);

}  // namespace devd
