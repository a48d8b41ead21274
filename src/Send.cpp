#include "Send.h"

#include "AddressCheck.h"
#include "ExecCommand.h"
#include "JsonOutput.h"
#include "NoReply.h"
#include "NotJson.h"
#include "Replace.h"
#include "ShowDebug.h"

namespace {

// A piece of the debug block: its own text, or the reply.
Piece Shown(DebugPart& part) { return part ? Piece{std::move(*part)} : ReplyPiece(); }

bool ShowsReply(const Pieces& pieces) {
    for (const Piece& piece : pieces)
        if (piece.isReply) return true;
    return false;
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
        Piece payload = view.payloadIsText ? Piece{out.text.substr(0, out.text.size() - 1)} : Shown(view.payload);
        out.tail = DebugBlockPieces(context.invocation, exchange.commandLine, Shown(view.result), view.success,
                                    std::move(payload));
    }
    out.debug.reset();
    if (ShowsReply(out.preface) || ShowsReply(out.tail)) out.reply = std::move(exchange.reply);
}

// The reply rendered; a failure shows the lines decided before the reply was
// read all the same.
Outcome Rendered(const ReplyHalf& render, const Exchange& exchange, const Pieces& lines) {
    try {
        return render(exchange);
    } catch (Failure& failure) {
        failure.prependPreface(Flattened(lines, exchange.reply));
        throw;
    }
}

}  // namespace

Exchange Exchanged(const Context& context, const ApiRequest& request) {
    return Exchanged(context, request, {context.timeout, kTimeoutOption});
}

Exchange Exchanged(const Context& context, const ApiRequest& request, const RequestLimit& limit) {
    // ExecCommand refuses it too, but only here is it known where it came from.
    RefuseInvalidAddress(context.address, context.addressOrigin);
    CurlResult run = ExecCommand(request, limit.seconds);
    Exchange exchange{request.commandLine(), std::move(run.reply)};
    exchange.proxyVariable = ProxyVariable(request.url());
    if (exchange.reply.empty())
        exchange.whyEmpty = NoReplyReason(context.address, exchange.proxyVariable,
                                          CurlEnd{run.timedOut, run.exitStatus, limit.option}, limit.seconds);
    return exchange;
}

void RequireReply(const Exchange& exchange, const Pieces& preface) {
    if (exchange.reply.empty()) throw NoResponse("", exchange.whyEmpty, Flattened(preface, exchange.reply));
}

Outcome Send(const Context& context, const ApiRequest& request, const ReplyHalf& render, const Preface& preface) {
    return Delivered(context, Exchanged(context, request), render, preface);
}

Outcome Delivered(const Context& context, Exchange exchange, const ReplyHalf& render, const Preface& preface) {
    Pieces lines = preface && context.isDebug ? preface(exchange) : Pieces();
    RequireReply(exchange, lines);
    return Reading(context, exchange, [&] {
        Outcome out = Rendered(render, exchange, lines);
        out.preface = std::move(lines);
        Finish(out, context, exchange);
        return out;
    });
}

void NoteIfNotJson(Failure& failure, const Context& context, const Exchange& exchange) {
    if (IsNotJson(failure)) failure.setNote(NotJsonReason(context.address, exchange.proxyVariable, exchange.reply));
}
