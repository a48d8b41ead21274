#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "Outcome.h"

// A reply that is not JSON is often not the daemon's at all: a proxy's
// error page, a web server on the daemon's port. Standard error says how it
// begins, so that a user sees whose it is.

// Whether the failure is the refusal of a reply that is not JSON.
bool IsNotJson(const Failure& failure);

// How much of a reply that is not JSON standard error shows, in characters.
constexpr std::size_t kShownCharacters = 60;

// The start of a reply on one row: its first kShownCharacters characters (a
// byte that is not UTF-8 counts as one), control characters as "?"
// (ForOneRow), and "…" when there is more.
std::string ReplyBeginning(const std::string& reply);

// "the reply from ADDRESS is not JSON; it begins: ...", and when a proxy
// carried it "(through the proxy that VARIABLE names: it may be the proxy's
// own page)".
std::string NotJsonReason(const std::string& address, const std::string& proxyVariable, const std::string& reply);

// For a reply the readers refused as not JSON, the cause when it is JSON but
// for one thing: a number beyond the range of a double, or text that is not
// UTF-8. Nothing when it is not JSON at all.
std::optional<std::string> JsonButFor(const std::string& reply);
