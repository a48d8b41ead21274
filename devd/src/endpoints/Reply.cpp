/*
 * Builds the JSON envelopes that answer requests, successes and failures alike, and throws the
 * refusals that end an endpoint early.
 */
#include "Reply.h"

#include "Text.h"

namespace devd {

void Refuse(int status, const std::string& message) { throw Refusal{status, message}; }

json Envelope(bool success, const std::string& message, const std::string& payload) {
    json env;
    env["result"] = {{"success", success}, {"message", message}};
    env["payload"] = Base64Encode(payload);
    return env;
}

std::string Pre(const std::string& html) { return "<pre>" + html + "</pre>"; }

Reply Json(int status, const json& value) {
    // Invalid UTF-8 is replaced, since the default handler would throw, even while a failure is
    // being answered.
    return Reply{status, value.dump(-1, ' ', false, json::error_handler_t::replace), "", nullptr};
}

Reply Ok(const std::string& message, const std::string& payload, json extra) {
    json env = Envelope(true, message, payload);
    // An `extra` member named "result" or "payload" would overwrite the envelope's own.
    for (auto& [key, value] : extra.items()) env[key] = value;
    return Json(200, env);
}

Reply Failure(int status, const std::string& message, bool html) {
    return Json(status, Envelope(false, message, html ? Pre(UserText(message)) : PlainUserText(message)));
}

}  // namespace devd
