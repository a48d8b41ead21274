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

// A payload's text as the line holds it: decoded (seen looks at it then),
// and cleaned when the form says so.
PayloadText PayloadIn(PayloadForm form, const std::function<void(std::string_view decoded)>& seen) {
    return [form, &seen](std::string_view encoded, std::string& out) {
        if (form == PayloadForm::kCleaned) {
            const std::string decoded = base64_decode(encoded);
            if (seen) seen(decoded);
            out += cleanup_html(decoded);
            return;
        }
        const std::size_t from = out.size();
        base64_decode(encoded, out);
        if (seen) seen(std::string_view(out).substr(from));
    };
}

}  // namespace

JsonLineReply ReadJsonLine(const std::string& reply, PayloadForm form,
                           const std::function<void(std::string_view decoded)>& seen) {
    JsonLineReply read{LineFor(reply), nullptr};
    const auto payloads = AppendCompact(reply, read.line, PayloadIn(form, seen));
    // The rest, small beside a payload, read as a tree.
    std::string rest;
    std::size_t at = 0;
    for (const auto& [from, to] : payloads) {
        rest.append(read.line, at, from - at);
        at = to;
    }
    rest.append(read.line, at, std::string::npos);
    read.data = ParseReply(rest);
    read.line += '\n';
    return read;
}

std::string ReplyJsonLine(const std::string& reply, PayloadForm form) {
    std::string line = LineFor(reply);
    AppendCompact(reply, line, PayloadIn(form, {}));
    line += '\n';
    return line;
}

std::string TakenJsonLine(std::string& reply, PayloadForm form) {
    if (!CompactInPlace(reply)) return ReplyJsonLine(reply, form);
    std::string line = std::move(reply);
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
