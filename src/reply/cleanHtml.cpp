#include "cleanHtml.h"

#include <cstring>

namespace {

const std::string kOpen = "<pre>";
const std::string kClose = "</pre>";

// Removing a tag and looking at the same place again is the same as going on
// right after its ">", so one forward pass does it. Once no ">" follows a "<",
// none follows any later "<" either, and the rest is kept as it is.
std::string StripTags(const char* p, const char* end) {
    std::string out;
    out.reserve(static_cast<std::size_t>(end - p));
    while (p < end) {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!lt) break;
        out.append(p, lt);
        const char* gt = static_cast<const char*>(std::memchr(lt, '>', static_cast<std::size_t>(end - lt)));
        if (!gt) {
            p = lt;
            break;
        }
        p = gt + 1;
    }
    out.append(p, end);
    return out;
}

}  // namespace

std::string cleanup_html(const std::string& encoded_string) {
    const std::size_t open = encoded_string.find(kOpen);
    std::size_t begin = 0;
    std::size_t end = encoded_string.size();
    if (open != std::string::npos) {
        begin = open + kOpen.size();
        const std::size_t close = encoded_string.find(kClose);
        if (close != std::string::npos && close >= begin) end = close;
    }
    const char* data = encoded_string.data();
    return StripTags(data + begin, data + end);
}
