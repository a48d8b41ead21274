// Small text helpers of velk-devd: base64, percent and HTML escaping, UTC times, decimal sums.
#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace devd {

std::string Base64Encode(const std::string& bytes);

// Every byte but ASCII letters, digits and "-_.~" as %XX, for a query.
std::string PercentEncode(const std::string& text);

// Escapes & < > " for the "<pre>" payloads, and breaks up the paid words
// ("Paid", "Completed", "Executed") standing as whole words in a text that
// came from a user, so that only the daemon's own state line can name them.
std::string UserText(const std::string& text);
// The same for the plain-text payloads: the paid words broken, nothing escaped.
std::string PlainUserText(const std::string& text);

// True when `word` occurs in `text` with no ASCII letter or digit right before or after it.
bool HasWholeWord(const std::string& text, const std::string& word);

// `t` in UTC, written by strftime's `format` (at most 63 characters).
std::string FormatTime(std::time_t t, const char* format);
// "YYYY-MM-DD HH:MM:SS UTC".
std::string FormatUtc(std::time_t t);
// "YYYY-MM-DD".
std::string FormatDay(std::time_t t);

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", either optionally followed by " UTC".
std::optional<std::time_t> ParseUtc(const std::string& text);
// Reads exactly "YYYY-MM-DD" (a real calendar day); the result is that day's midnight UTC.
std::optional<std::time_t> ParseDay(const std::string& text);

// A positive decimal number of BTC: digits, optionally "." and 1 to 8 digits, not zero.
bool IsPositiveDecimal(const std::string& text);

}  // namespace devd
