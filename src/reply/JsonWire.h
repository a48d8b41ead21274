#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "CompactJson.h"
#include "Failure.h"
#include "ReplySpan.h"

// JSON on the wire: request bodies out, replies in.
//
// Reading daemon replies. A reply the commands cannot read throws Failure
// ("Invalid response from the server: ..."); a member that is merely absent
// reads as null or as the empty text.

using json = nlohmann::json;                  // replies and the deal record: members by name
using ordered_json = nlohmann::ordered_json;  // request bodies: members in the order set


// Parses a whole reply text.
json ParseReply(const std::string& text);
// Throws InvalidResponse("nested too deeply") past kMaxReplyDepth.
void RequireReadableDepth(const std::string& text);

// obj[key] without inserting: null when obj is null or lacks key. Throws when
// obj is neither an object nor null.
const json& Member(const json& obj, const char* key);

// The refusals of Member and TextMember for key.
Failure NoObjectToHold(const char* key);
Failure NotText(const char* key);

// A text member: "" when absent or null; throws when of another kind. The
// reference lives as long as obj.
const std::string& TextMember(const json& obj, const char* key);

// A value as the library writes it compactly.
std::string JsonText(const json& value);

// "success: <result.success>\nmessage: <result.message>\n".
std::string SuccessMessageLines(const json& reply);
// Whether the reply's "result"."success" is true: the daemon did what was asked.
bool SaysSuccess(const json& reply);

// The "payload" member decoded from base64 ("" when absent).
std::string DecodedPayload(const json& reply);

// A reply whose text payload, often most of it, is decoded straight from the
// reply text rather than held in the tree as well: the tree holds "" in its
// place.
struct EnvelopeReply {
    json data;
    std::optional<std::string> payload;  // the last text "payload", decoded
    // Or, from LocateEnvelope, where its base64 stands in the reply when it
    // holds no escapes (and then payload is absent).
    std::optional<ReplySpan> base64 = std::nullopt;
};
// ParseReply for such a reply.
EnvelopeReply ParseEnvelope(const std::string& text);
// The same, but a payload without escapes is only found, not decoded.
EnvelopeReply LocateEnvelope(const std::string& text);
// Where the payload that the tree holds stands in the reply, when
// LocateEnvelope found it there; otherwise DecodedPayload tells it.
std::optional<ReplySpan> LocatedPayload(const EnvelopeReply& envelope);
// DecodedPayload of the reply the envelope was read from; the decoded text
// is moved out.
std::string DecodedPayload(EnvelopeReply& envelope);

// The compact text of a request body, non-ASCII text kept as UTF-8. Text that
// is not valid UTF-8 throws Failure("invalid text to send: ..."): such a
// request is never sent.
std::string BodyText(const ordered_json& body);
std::string BodyText(const json& body);
// The same check for a text bound for a later request, so that a run that
// cannot send it sends nothing at all.
void RequireSendable(const std::string& text);

