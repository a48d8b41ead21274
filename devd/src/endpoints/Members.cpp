#include "Members.h"

namespace devd {

const json* Member(const json& obj, const char* name) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string NeedText(const json& obj, const char* name, const std::string& what, bool nonEmpty) {
    const json* m = Member(obj, name);
    if (!m || !m->is_string() || (nonEmpty && m->get_ref<const std::string&>().empty()))
        Refuse(400, what + (nonEmpty ? " must be a non-empty text" : " must be a text"));
    return m->get<std::string>();
}

const json& NeedObject(const json& obj, const char* name, const std::string& what) {
    const json* m = Member(obj, name);
    if (!m || !m->is_object()) Refuse(400, what + " must be an object");
    return *m;
}

std::string QueryValue(const Query& query, const char* name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

}  // namespace devd
