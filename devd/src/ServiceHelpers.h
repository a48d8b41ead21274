// What the files of class Service share: refusals, replies and the readers
// of request members. Private to the service; main.cpp does not include it.
#pragma once
#include <ctime>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "Service.h"

namespace devd {

using json = nlohmann::json;
using Query = std::multimap<std::string, std::string>;

constexpr long long kDay = 86400;

// The states of a deal, as the client reads them from the status text.
extern const char* const kWaiting;
extern const char* const kPaid;
extern const char* const kCompleted;
extern const char* const kCancelled;

// A refusal: the HTTP status and the message of the envelope. Thrown by an
// endpoint, turned into the reply by Service::Handle.
struct Refusal {
    int status;
    std::string message;
};

[[noreturn]] void Refuse(int status, const std::string& message);

Reply Json(int status, const json& value);
// A success envelope; the members of `extra` go beside "result" and "payload".
Reply Ok(const std::string& message, const std::string& preText, json extra = json::object());

// The member `name` of an object, or nullptr when it is absent or null.
const json* Member(const json& obj, const char* name);
// A member that must be text; `what` names it in the message ("seller.address").
std::string NeedText(const json& obj, const char* name, const std::string& what, bool nonEmpty);
const json& NeedObject(const json& obj, const char* name, const std::string& what);
std::string QueryValue(const Query& query, const char* name);

}  // namespace devd
