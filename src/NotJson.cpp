#include "NotJson.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Terminal.h"
#include "Utf8.h"

namespace {

constexpr char kMore[] = "\xe2\x80\xa6";  // U+2026

// Reads a reply without building anything, keeping the error that ends it.
struct FirstError : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        id = error.id;
        what = error.what();
        return false;
    }
    int id = 0;
    std::string what;
};

// The library's ids: a number that overflows, a syntax error.
constexpr int kNumberOverflow = 406;

}  // namespace

std::optional<std::string> JsonButFor(const std::string& reply) {
    FirstError error;
    nlohmann::json::sax_parse(reply, &error);
    if (error.id == kNumberOverflow) return std::string("a number beyond the range of a double");
    if (error.what.find("ill-formed UTF-8") != std::string::npos) return std::string("text that is not UTF-8");
    return std::nullopt;
}

bool IsNotJson(const Failure& failure) { return failure.what() == std::string(NotJsonResponse().what()); }

std::string ReplyBeginning(const std::string& reply) {
    std::size_t end = 0;
    for (std::size_t shown = 0; end < reply.size() && shown < kShownCharacters; ++shown)
        end += std::max<std::size_t>(1, Utf8SequenceLength(reply, end));
    return ForOneRow(reply.substr(0, end)) + (end < reply.size() ? kMore : "");
}

std::string NotJsonReason(const std::string& address, const std::string& proxyVariable, const std::string& reply) {
    std::string reason = "the reply from " + address + " is not JSON; it begins: " + ReplyBeginning(reply);
    if (!proxyVariable.empty())
        reason += " (through the proxy that " + proxyVariable + " names: it may be the proxy's own page)";
    return reason;
}
