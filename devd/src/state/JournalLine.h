// A line of the state file in its current format: a JSON object whose last
// member, "crc", is the CRC-32 of the text before it, in hexadecimal. The
// head of a snapshot and a record have their number, "seq", first:
//     {"seq":12,"feedbackSeq":3,"deals":[...],"crc":"1c291ca3"}
// A line that was altered, or cut short and written over, no longer matches
// its checksum, even where it is still JSON.
#pragma once
#include <string>
#include <string_view>

namespace devd {

// The start of the line of record `seq`, to which its other members are
// appended (each after a comma), before Seal ends it.
std::string LineStart(long long seq);
// Ends the line that begins at `start` of `text` (an object without its
// closing brace) with its checksum, the brace and a newline.
void SealLine(std::string& text, size_t start = 0);

enum class Seal {
    kNone,      // no "crc" member at the end: a line of an earlier format
    kMatches,
    kBroken,    // a "crc" member that does not match the text
};
// Checks a line (without its newline).
Seal CheckSeal(std::string_view line);

}  // namespace devd
