#include "JsonOutput.h"

#include <nlohmann/json.hpp>

#include "base64.h"
#include "cleanHtml.h"

namespace {

using ordered_json = nlohmann::ordered_json;

std::string Line(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string ReplyJsonLine(const std::string& reply, PayloadForm form) {
    ordered_json data = ordered_json::parse(reply);
    if (data.is_object()) {
        auto payload = data.find("payload");
        if (payload != data.end() && payload->is_string()) {
            const std::string decoded = base64_decode(payload->get_ref<const std::string&>());
            *payload = form == PayloadForm::kCleaned ? cleanup_html(decoded) : decoded;
        }
    }
    return Line(data);
}

std::string ElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places) {
    ordered_json list = ordered_json::parse(reply);
    ordered_json kept = ordered_json::array();
    for (std::size_t place : places) kept.push_back(std::move(list.at(place)));
    return Line(kept);
}

std::string ErrorJsonLine(const std::string& line, const std::string& reason) {
    ordered_json error{{"error", line}};
    if (!reason.empty()) error["reason"] = reason;
    return Line(error);
}
