/*
 * Writes the start and the checksummed end of a state file line, and checks such an end on a whole
 * line.
 */
#include "JournalLine.h"

#include <cstdio>

#include "Checksum.h"

namespace devd {

namespace {

// What follows the sealed text: ,"crc":"XXXXXXXX"}
constexpr std::string_view kCrcHead = ",\"crc\":\"";
constexpr size_t kCrcDigits = 8;
// 8 + 8 + 2 = 18 characters, the newline not counted.
constexpr size_t kTail = kCrcHead.size() + kCrcDigits + 2;

std::string Hex(uint32_t v) {
    char text[kCrcDigits + 1];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

}  // namespace

std::string LineStart(long long seq) { return "{\"seq\":" + std::to_string(seq); }

void SealLine(std::string& text, size_t start) {
    // Taken before the tail is appended, and over this line alone, whatever precedes `start`.
    const std::string crc = Hex(Crc32(std::string_view(text).substr(start)));
    text.append(kCrcHead);
    text += crc;
    text += "\"}\n";
}

Seal CheckSeal(std::string_view line) {
    // The length test comes first, as the subtraction would wrap on a shorter line.
    if (line.size() < kTail || line.substr(line.size() - kTail, kCrcHead.size()) != kCrcHead) return Seal::kNone;
    const std::string_view sealed = line.substr(0, line.size() - kTail);
    const std::string_view crc = line.substr(sealed.size() + kCrcHead.size(), kCrcDigits);
    return line.substr(line.size() - 2) == "\"}" && crc == Hex(Crc32(sealed)) ? Seal::kMatches : Seal::kBroken;
}

}  // namespace devd
