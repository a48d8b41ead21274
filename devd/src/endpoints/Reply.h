// What an endpoint is given and what it answers, and the refusal it throws.
#pragma once
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace devd {

using json = nlohmann::json;
using Query = std::multimap<std::string, std::string>;

constexpr long long kDay = 86400;

struct Reply {
    int status = 200;
    std::string body;      // JSON text
    std::string location;  // set for redirects
    // When set, the reply is made by it after the lock is released, from the
    // shared values it holds (see Later).
    std::function<Reply()> make;
};

// A reply whose text is made without the lock: `make` may only read what it
// holds, values that no change alters any more (DealPtr, AccountPtr, copies).
template <class F>
Reply Later(F make) {
    Reply reply;
    reply.make = std::move(make);
    return reply;
}

struct Request {
    const std::string& path;
    const Query& query;
    json body;         // parsed before the lock, for the endpoints that take a body
    std::time_t now;   // read once, when the request came
    // For a change: runs `work` with the lock released. Only before the
    // change's first edit, and `work` may only read what it holds.
    std::function<void(const std::function<void()>& work)> unlocked;
};

// A refusal: the HTTP status and the message of the envelope. Thrown by an
// endpoint, which then leaves the state as it found it.
struct Refusal {
    int status;
    std::string message;
};

[[noreturn]] void Refuse(int status, const std::string& message);

// {"result":{"success":..,"message":..},"payload":base64(payload)}
json Envelope(bool success, const std::string& message, const std::string& payload);
// A text as the payloads that the client cleans hold it: HTML in a "<pre>" element.
std::string Pre(const std::string& html);
Reply Json(int status, const json& value);
// A success envelope; the members of `extra` go beside "result" and "payload".
Reply Ok(const std::string& message, const std::string& payload, json extra = json::object());
// A failure envelope with the message as its text as well, in a "<pre>"
// element when `html`.
Reply Failure(int status, const std::string& message, bool html);

}  // namespace devd
