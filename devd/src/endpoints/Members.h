// Readers of the members of a request body, each refusing with the member's
// name when it is missing or of the wrong kind.
#pragma once
#include <string>

#include "Reply.h"

namespace devd {

// The member `name` of an object, or nullptr when it is absent or null.
const json* Member(const json& obj, const char* name);
// A member that must be text; `what` names it in the message ("seller.address").
std::string NeedText(const json& obj, const char* name, const std::string& what, bool nonEmpty);
const json& NeedObject(const json& obj, const char* name, const std::string& what);
std::string QueryValue(const Query& query, const char* name);

}  // namespace devd
