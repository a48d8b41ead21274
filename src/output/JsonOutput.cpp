#include "JsonOutput.h"

#include <algorithm>

#include "CompactJson.h"
#include "JsonEscape.h"
#include "TextParts.h"

namespace {

constexpr char kLineEnd[] = "\n";

// A payload's text as the line holds it: decoded, and cleaned when the form
// says so, in parts.
PayloadParts PayloadIn(PayloadForm form) {
    return [form](std::string_view encoded, const Put& part) {
        if (form == PayloadForm::kCleaned)
            PutCleaned(encoded, part);
        else
            PutDecoded(encoded, part);
    };
}

bool Ascending(const std::vector<std::size_t>& places) {
    return std::adjacent_find(places.begin(), places.end(), std::greater_equal<std::size_t>()) == places.end();
}

std::string Held(const Piece& line, const std::string& reply) { return Flattened({line}, reply); }

}  // namespace

Piece ReplyLinePiece(PayloadForm form) {
    return MadePiece([form](const std::string& reply, const Put& put) {
        PutCompact(reply, PayloadIn(form), put);
        put(kLineEnd);
    });
}

std::string ReplyJsonLine(const std::string& reply, PayloadForm form) { return Held(ReplyLinePiece(form), reply); }

Piece ElementsLinePiece(std::vector<std::size_t> places) {
    return MadePiece([places = std::move(places)](const std::string& reply, const Put& put) {
        if (Ascending(places)) {
            PutCompactElements(reply, places, put);
        } else {
            // Rare: the elements put in the order asked for, held.
            std::string line;
            AppendCompactElements(reply, places, line);
            put(line);
        }
        put(kLineEnd);
    });
}

std::string ElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places) {
    return Held(ElementsLinePiece(places), reply);
}

Piece StretchesLinePiece(JsonStretches line) {
    return MadePiece([line = std::move(line)](const std::string& reply, const Put& put) {
        PartWriter writer(put);
        if (line.asList) writer.add("[");
        const std::vector<ReplySpan>& stretches = line.stretches;
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if (line.asList && i > 0) writer.add(",");
            // Elements next to each other in the reply go out as one stretch, commas and all.
            const std::size_t from = stretches[i].from;
            std::size_t to = stretches[i].to;
            for (; line.asList && i + 1 < stretches.size() && stretches[i + 1].from == to + 1; ++i)
                to = stretches[i + 1].to;
            writer.add(std::string_view(reply).substr(from, to - from));
        }
        writer.add(line.asList ? "]" : "");
        writer.add(kLineEnd);
        writer.finish();
    });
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
