/*
 * Builds the JSON envelopes of success and failure; Ok and Failure both pass through Envelope and
 * Json.
 */
#include "Reply.h"

#include "Text.h"

namespace devd {

void Refuse(int status, const std::string& message) { throw Refusal{status, message}; }

json Envelope(bool success, const std::string& message, const std::string& preText) {
    json env;
    env["result"] = {{"success", success}, {"message", message}};
    env["payload"] = Base64Encode("<pre>" + preText + "</pre>");
    return env;
}

Reply Json(int status, const json& value) {
    // Invalid UTF-8 is replaced, where dump would otherwise throw.
    return Reply{status, value.dump(-1, ' ', false, json::error_handler_t::replace), "", nullptr};
}

Reply Ok(const std::string& message, const std::string& preText, json extra) {
    json env = Envelope(true, message, preText);
    // A member of `extra` named "result" or "payload" would overwrite the envelope's own.
    for (auto& [key, value] : extra.items()) env[key] = value;
    return Json(200, env);
}

Reply Failure(int status, const std::string& message) {
    return Json(status, Envelope(false, message, UserText(message)));
}

}  // namespace devd
