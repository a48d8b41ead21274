#include "Send.h"

#include "ExecCommand.h"
#include "JsonOutput.h"
#include "Replace.h"
#include "ShowDebug.h"

namespace {

const std::string& Shown(const DebugPart& text, const std::string& reply) { return text ? *text : reply; }

// The outcome as the run shows it: its --json line, or its text and the debug
// block.
void Finish(Outcome& out, const Context& context, const Exchange& exchange) {
    if (context.json && out.json) {
        const JsonView& view = *out.json;
        out.text =
            view.places ? ElementsJsonLine(exchange.reply, *view.places) : ReplyJsonLine(exchange.reply, view.form);
    } else if (context.isDebug && out.debug) {
        const DebugView& view = *out.debug;
        out.text += DebugBlock(context.invocation, exchange.commandLine, Shown(view.result, exchange.reply),
                               view.success, Shown(view.payload, exchange.reply));
    }
}

}  // namespace

Exchange Exchanged(const Context& context, const ApiRequest& request) {
    return {request.commandLine(), ExecCommand(request, context.timeout)};
}

void RequireReply(const Exchange& exchange, const std::string& preface) {
    if (exchange.reply.empty()) throw NoResponse("", preface);
}

Outcome Send(const Context& context, const ApiRequest& request, const ReplyHalf& render, const Preface& preface) {
    return Delivered(context, Exchanged(context, request), render, preface);
}

Outcome Delivered(const Context& context, const Exchange& exchange, const ReplyHalf& render, const Preface& preface) {
    const std::string lines = preface && context.isDebug ? preface(exchange) : std::string();
    RequireReply(exchange, lines);
    Outcome out;
    try {
        out = render(exchange);
    } catch (Failure& failure) {
        // The lines were decided before the reply was read; they still show.
        failure.prependPreface(lines);
        throw;
    }
    Finish(out, context, exchange);
    out.preface = lines;
    return out;
}
