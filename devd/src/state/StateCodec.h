// Deals and accounts as JSON text, both ways. Each stored member is named
// once, in the field lists of StateCodec.cpp. Writing goes straight to text
// and reading is a streaming parse, so that a state of 100,000 deals is read
// and written in a fraction of a second without a document of it in memory.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Model.h"

namespace devd {

// Appends the value as JSON: a text with the escapes it needs (bytes that
// are not UTF-8 become U+FFFD), a deal or an account as an object.
void AppendJson(std::string& out, const std::string& text);
void AppendJson(std::string& out, const Deal& deal);
void AppendJson(std::string& out, const Account& account);

// The plain members of a snapshot or a record, besides its deals and accounts.
struct StateHeader {
    std::string format;  // empty in a record
    std::optional<long long> seq, feedbackSeq;
    // In the head line of a snapshot, where the deals and accounts follow on
    // lines of their own: how many there are.
    std::optional<long long> dealLines, accountLines;
};

struct StateSink {
    std::function<void(Deal&&)> deal;
    std::function<void(Account&&)> account;
};

// Reads one JSON object holding "deals" and "accounts" arrays and plain
// members, handing each deal and account to `sink` as it is read; an error
// text (empty on success). What `sink` throws ends the read with its message.
// `notJson` is set when the text is not JSON at all.
std::string ReadState(std::string_view text, StateHeader& header, const StateSink& sink, bool* notJson = nullptr);
// Reads a text that is one deal, or one account, as an object.
std::string ReadDeal(std::string_view text, Deal& deal);
std::string ReadAccount(std::string_view text, Account& account);

}  // namespace devd
