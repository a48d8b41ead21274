#include "Send.h"

#include "AddressCheck.h"
#include "ExecCommand.h"
#include "JsonOutput.h"
#include "NoReply.h"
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

}  // namespace

Exchange Exchanged(const Context& context, const ApiRequest& request) {
    // RunCurl refuses it too, but only here is it known where it came from.
    RefuseInvalidAddress(context.address, context.addressOrigin);
    CurlResult run = RunCurl(request, context.timeout);
    Exchange exchange{request.commandLine(), std::move(run.reply)};
    if (exchange.reply.empty())
        exchange.whyEmpty =
            NoReplyReason(context.address, request.url(), CurlEnd{run.timedOut, run.exitStatus}, context.timeout);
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
    Outcome out;
    try {
        out = render(exchange);
    } catch (Failure& failure) {
        // The lines were decided before the reply was read; they still show.
        failure.prependPreface(Flattened(lines, exchange.reply));
        throw;
    }
    out.preface = std::move(lines);
    Finish(out, context, exchange);
    return out;
}
