#include "JsonWire.h"

#include <functional>

#include "CompactJson.h"
#include "Failure.h"
#include "PlainBytes.h"
#include "Utf8.h"
#include "base64.h"

namespace {

// Deepest nesting of arrays and objects, strings skipped (a backslash takes
// the byte after it along); one linear pass, which steps over runs of plain
// bytes in strings at once.
int NestingDepth(const std::string& text) {
    const std::string_view all(text);
    int depth = 0;
    int deepest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (i = PlainBytesEnd(all, i + 1); i < text.size() && text[i] != '"'; i = PlainBytesEnd(all, i))
                i += text[i] == '\\' ? 2 : 1;
            if (i >= text.size()) break;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

const json& Null() {
    static const json null;
    return null;
}

}  // namespace

Failure NoObjectToHold(const char* key) { return InvalidResponse(std::string("no object to hold \"") + key + "\""); }

Failure NotText(const char* key) { return InvalidResponse(std::string("\"") + key + "\" is not text"); }

void RequireReadableDepth(const std::string& text) {
    if (NestingDepth(text) > kMaxReplyDepth) throw InvalidResponse("nested too deeply");
}

json ParseReply(const std::string& text) {
    RequireReadableDepth(text);
    json reply = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded()) throw NotJsonResponse();
    return reply;
}

const json& Member(const json& obj, const char* key) {
    if (obj.is_null()) return Null();
    if (!obj.is_object()) throw NoObjectToHold(key);
    auto it = obj.find(key);
    return it == obj.end() ? Null() : *it;
}

const std::string& TextMember(const json& obj, const char* key) {
    static const std::string empty;
    const json& value = Member(obj, key);
    if (value.is_null()) return empty;
    if (!value.is_string()) throw NotText(key);
    return value.get_ref<const std::string&>();
}

std::string JsonText(const json& value) { return value.dump(); }

std::string SuccessMessageLines(const json& reply) {
    const json& result = Member(reply, "result");
    return "success: " + JsonText(Member(result, "success")) + "\n" +
           "message: " + JsonText(Member(result, "message")) + "\n";
}

bool SaysSuccess(const json& reply) { return Member(Member(reply, "result"), "success") == true; }

std::string DecodedPayload(const json& reply) { return base64_decode(TextMember(reply, "payload")); }

namespace {

// The reply read with its payload text left out of the tree: decoded, or
// only found where the text stands as it is and locate asks so.
EnvelopeReply ReadEnvelope(const std::string& text, bool locate) {
    EnvelopeReply envelope;
    std::string rest;
    AppendCompact(text, rest, [&](std::string_view payload, std::string&) {
        const std::less<const char*> before;
        const bool inReply = !before(payload.data(), text.data()) && before(payload.data(), text.data() + text.size());
        if (locate && inReply) {
            const auto from = static_cast<std::size_t>(payload.data() - text.data());
            envelope.base64 = ReplySpan{from, from + payload.size()};
            envelope.payload.reset();
            return;
        }
        envelope.base64.reset();
        // Room for a line end more: deal status shows the text with one.
        std::string& decoded = envelope.payload.emplace();
        decoded.reserve(payload.size() / 4 * 3 + 3);
        base64_decode(payload, decoded);
    });
    envelope.data = ParseReply(rest);
    return envelope;
}

}  // namespace

EnvelopeReply ParseEnvelope(const std::string& text) { return ReadEnvelope(text, false); }
EnvelopeReply LocateEnvelope(const std::string& text) { return ReadEnvelope(text, true); }

// A later "payload" that is no text wins in the tree, as it would have.
std::optional<ReplySpan> LocatedPayload(const EnvelopeReply& envelope) {
    if (!Member(envelope.data, "payload").is_string()) return std::nullopt;
    return envelope.base64;
}

std::string DecodedPayload(EnvelopeReply& envelope) {
    const json& payload = Member(envelope.data, "payload");
    if (envelope.payload && payload.is_string()) return std::move(*envelope.payload);
    return DecodedPayload(envelope.data);
}

namespace {

void RequireValidText(const std::string& text) {
    const std::string fault = Utf8Fault(text);
    if (!fault.empty()) throw Failure("invalid text to send: " + fault);
}

// Every text of a body, names and values, in the order the body is written,
// so that the first fault found is the first the writer would meet.
template <class Json>
void RequireValidTexts(const Json& value) {
    if (value.is_string()) RequireValidText(value.template get_ref<const std::string&>());
    if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) {
            RequireValidText(it.key());
            RequireValidTexts(it.value());
        }
    if (value.is_array())
        for (const auto& element : value) RequireValidTexts(element);
}

template <class Json>
std::string WrittenBody(const Json& body) {
    RequireValidTexts(body);
    return body.dump();
}

}  // namespace

std::string BodyText(const ordered_json& body) { return WrittenBody(body); }
std::string BodyText(const json& body) { return WrittenBody(body); }

void RequireSendable(const std::string& text) { RequireValidText(text); }
