// Request bodies that the tests of the real daemon and devd-hammer send.
#pragma once
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

namespace devd_test {

// A deal between `seller` and the customer C.
inline nlohmann::json CreateBody(const std::string& seller = "S") {
    return {{"at", "shop.example"},
            {"type", "prepayment"},
            {"seller", {{"address", seller}}},
            {"customer", {{"address", "C"}}},
            {"payment", {{"sum", "0.5"}}}};
}

// Today's UTC date, which an account update must be signed for.
inline std::string Today() {
    char day[16];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    return day;
}

}  // namespace devd_test
