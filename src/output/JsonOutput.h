#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "JsonWire.h"
#include "Outcome.h"

// What --json prints: one line of JSON per run.

// The reply as one line, in one pass and without a tree (CompactJson):
// members in the daemon's order, numbers as the daemon wrote them, a text
// "payload" replaced by its decoded form, written compactly with UTF-8 kept.
// Bytes that are not valid UTF-8 become U+FFFD. A reply that is not JSON
// throws InvalidResponse.
std::string ReplyJsonLine(const std::string& reply, PayloadForm form);

// The same line and the tree of the rest of the reply, each text "payload"
// there "" (as ParseEnvelope reads it), from one scan and one decoding;
// seen, when given, looks at each payload decoded, before it is cleaned.
struct JsonLineReply {
    std::string line;
    json data;
};
JsonLineReply ReadJsonLine(const std::string& reply, PayloadForm form,
                           const std::function<void(std::string_view decoded)>& seen = {});

// ReplyJsonLine made from a reply that is taken: in its own room when its
// value is no object, so that a long list is not held twice.
std::string TakenJsonLine(std::string& reply, PayloadForm form);

// The elements of a list reply at the given places, as one line, the same way.
std::string ElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places);

// {"error":"<line>"} and a line end; with a reason, {"error":...,"reason":...}.
std::string ErrorJsonLine(const std::string& line, const std::string& reason = "");
