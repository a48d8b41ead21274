#pragma once
#include <string>
#include <vector>

#include "Context.h"
#include "Output.h"

// What --json prints: one line of JSON per run.

// How a reply's text "payload" member appears: decoded from base64, or also
// cleaned to the text of its "<pre>" element.
enum class PayloadForm { kDecoded, kCleaned };

// The reply as one line, in one pass and without a tree (CompactJson):
// members in the daemon's order, numbers as the daemon wrote them, a text
// "payload" replaced by its decoded form, written compactly with UTF-8 kept.
// Bytes that are not valid UTF-8 become U+FFFD. A reply that is not JSON
// throws InvalidResponse.
std::string ReplyJsonLine(const std::string& reply, PayloadForm form);

// The elements of a list reply at the given places, as one line, the same way.
std::string ElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places);

// The outcome with its text replaced by the reply's line when the run asks
// for JSON.
Outcome WithJson(Outcome out, const std::string& reply, const Context& context, PayloadForm form);

// {"error":"<line>"} and a line end.
std::string ErrorJsonLine(const std::string& line);
