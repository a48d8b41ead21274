#include "JsonOutput.h"

#include "CompactJson.h"
#include "JsonEscape.h"
#include "base64.h"
#include "cleanHtml.h"

namespace {

// Room for the whole line, so that it is never copied as it grows: a compact
// copy is no longer than the reply, but for a payload that grows when
// written (CompactJson then makes the room). Pages of it left unused are
// never touched.
std::string LineFor(const std::string& reply) {
    std::string line;
    line.reserve(reply.size() + 2);
    return line;
}

}  // namespace

std::string ReplyJsonLine(const std::string& reply, PayloadForm form) {
    std::string line = LineFor(reply);
    AppendCompact(reply, line, [form](std::string_view encoded, std::string& out) {
        if (form == PayloadForm::kDecoded) {
            base64_decode(encoded, out);
            return;
        }
        const std::string cleaned = cleanup_html(base64_decode(encoded));  // the decoded text gone
        out += cleaned;
    });
    line += '\n';
    return line;
}

std::string ElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places) {
    std::string line = LineFor(reply);
    AppendCompactElements(reply, places, line);
    line += '\n';
    return line;
}

std::string ErrorJsonLine(const std::string& line, const std::string& reason) {
    std::string text = "{\"error\":\"";
    AppendEscaped(line, text);
    if (!reason.empty()) {
        text += "\",\"reason\":\"";
        AppendEscaped(reason, text);
    }
    return text + "\"}\n";
}
