#include "Send.h"

#include "ExecCommand.h"
#include "JsonOutput.h"
#include "Replace.h"
#include "ShowDebug.h"

namespace {

// A part of the debug block: its own text, or the reply, which is no longer
// needed once the outcome is rendered (copied only when both parts show it).
std::string Shown(DebugPart& part, std::string& reply, bool replyNeededAgain) {
    if (part) return std::move(*part);
    return replyNeededAgain ? reply : std::move(reply);
}

// The outcome as the run shows it: its --json line, or its text and the debug
// block. The texts that are not shown are let go first: a large reply would
// otherwise be held several times over.
void Finish(Outcome& out, const Context& context, Exchange& exchange) {
    if (context.json && out.json) {
        std::string().swap(out.text);
        out.debug.reset();
        const JsonView& view = *out.json;
        out.text =
            view.places ? ElementsJsonLine(exchange.reply, *view.places) : ReplyJsonLine(exchange.reply, view.form);
    } else if (context.isDebug && out.debug) {
        DebugView& view = *out.debug;
        std::string result = Shown(view.result, exchange.reply, !view.payload);
        std::string payload = view.payloadIsText ? out.text.substr(0, out.text.size() - 1)
                                                 : Shown(view.payload, exchange.reply, false);
        out.tail = DebugBlockParts(context.invocation, exchange.commandLine, std::move(result), view.success,
                                   std::move(payload));
    }
    out.debug.reset();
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

Outcome Delivered(const Context& context, Exchange exchange, const ReplyHalf& render, const Preface& preface) {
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
