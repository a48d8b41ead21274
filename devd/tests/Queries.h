// What the real daemon says of a deal or an account, for the tests that check it.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "RawHttp.h"

namespace devd_test {

// The state of the deal `code` ("" when there is none).
inline std::string DealState(int port, const std::string& code) {
    const HttpReply r = Post(port, "/api/v1/deal/status", nlohmann::json{{"address", code}}.dump());
    return r.status == 200 ? nlohmann::json::parse(r.body)["deal"]["state"].get<std::string>() : "";
}

// The account comes into being with its first deal: 200 once one was created for it.
inline int AccountStatus(int port, const std::string& address) {
    return Get(port, "/api/v1/account/status?address=" + address).status;
}

}  // namespace devd_test
