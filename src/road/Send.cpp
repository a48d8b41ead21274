#include "Send.h"

#include "AddressCheck.h"
#include "DryRun.h"
#include "ExecCommand.h"
#include "JsonOutput.h"
#include "NoReply.h"
#include "NotJson.h"
#include "Replace.h"
#include "ProgramName.h"
#include "ShellWords.h"
#include "ShowDebug.h"
#include "UrlAuthority.h"
#include "base64.h"
#include "cleanHtml.h"

namespace {

// What the run has sent so far, for the exit code of a run that fails.
bool requestSent = false;
bool changeSent = false;

// curl's exit statuses for a request that never reached the daemon: no host,
// no connection, no TLS session.
bool NeverReached(int curlStatus) { return curlStatus == 6 || curlStatus == 7 || curlStatus == 35; }

std::string MayHaveBeenDone(const ChangeCheck& change, const std::string& shownAddress) {
    std::vector<std::string> check{kProgramName, "--address", shownAddress};
    check.insert(check.end(), change.check.begin(), change.check.end());
    return "the " + change.action + " request was sent and may have been done: check with " + ShellWords(check);
}

// A piece of the debug block: its own text, or the reply.
Piece Shown(DebugPart& part) { return part ? Piece{std::move(*part)} : ReplyPiece(); }

bool ShowsReply(const Pieces& pieces) {
    for (const Piece& piece : pieces)
        if (piece.of != Piece::Of::kOwn && piece.of != Piece::Of::kTextLine) return true;
    return false;
}

// The decoded payload that heads the text, decoded into the reply's own room
// (the decoding never overtakes the reading), which then holds the text.
void DecodeInPlace(Outcome& out, std::string& reply) {
    const ReplySpan base64 = *out.decodedHead;
    out.decodedHead.reset();
    const std::string_view encoded = std::string_view(reply).substr(base64.from, base64.to - base64.from);
    reply.resize(base64_decode(encoded, &reply[0]));
    if (out.headForm == PayloadForm::kCleaned) cleanup_html_in_place(reply);
    reply += out.text;
    out.text = std::move(reply);
}

// The debug block's payload: the text without its last line end, or what the
// half made for it.
Pieces DebugPayload(DebugView& view, const Outcome& out) {
    if (view.payloadIsHead && out.decodedHead) return {DecodedPiece(*out.decodedHead), Piece{view.payloadEnd}};
    if (!view.payloadIsText) return {Shown(view.payload)};
    Pieces payload = HeadPieces(out);
    payload.push_back(TextLinePiece());
    return payload;
}

// The outcome as the run shows it: its --json line, or its text and the debug
// block. The texts that are not shown are let go first: a large reply would
// otherwise be held several times over.
void Finish(Outcome& out, const Context& context, Exchange& exchange) {
    if (context.json && out.json) {
        std::string().swap(out.text);
        out.decodedHead.reset();
        out.lead.clear();
        out.debug.reset();
        JsonView& view = *out.json;
        // The half has read the reply whole: the line is made as it is written.
        if (view.stretches)
            out.tail.push_back(StretchesLinePiece(std::move(*view.stretches)));
        else if (view.places)
            out.tail.push_back(ElementsLinePiece(std::move(*view.places)));
        else
            out.tail.push_back(ReplyLinePiece(view.form));
    } else if (context.isDebug && out.debug) {
        DebugView& view = *out.debug;
        Pieces payload = DebugPayload(view, out);
        out.tail = DebugBlockPieces(context.invocation, exchange.commandLine, Shown(view.result), view.success,
                                    std::move(payload));
    }
    out.debug.reset();
    // With --debug the decoded head is written as it is decoded, from the
    // reply that the block shows anyway; a lead is always made so.
    if ((out.decodedHead && (ShowsReply(out.preface) || ShowsReply(out.tail))) || !out.lead.empty()) {
        for (Piece& piece : HeadPieces(out)) out.preface.push_back(std::move(piece));
        out.decodedHead.reset();
        out.lead.clear();
    }
    if (out.decodedHead) DecodeInPlace(out, exchange.reply);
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
    RefuseDaemonAddress(context.address, context.addressOrigin);
    requestSent = true;
    CurlResult run = ExecCommand(request, limit.seconds);
    Exchange exchange{request.commandLine(), std::move(run.reply)};
    exchange.proxyVariable = ProxyVariable(request.url());
    const std::string shown = ShownAddress(context.address);
    const bool reached = !exchange.reply.empty() || run.timedOut || !NeverReached(run.exitStatus);
    if (request.change && reached) {
        changeSent = true;
        exchange.mayHaveBeenDone = MayHaveBeenDone(*request.change, shown);
    }
    if (exchange.reply.empty()) {
        exchange.whyEmpty = NoReplyReason(shown, exchange.proxyVariable,
                                          CurlEnd{run.timedOut, run.exitStatus, limit.option}, limit.seconds);
        if (!exchange.mayHaveBeenDone.empty()) exchange.whyEmpty += "; " + exchange.mayHaveBeenDone;
    }
    return exchange;
}

Ending FailedRunEnding() {
    if (changeSent) return Ending::kUnknown;
    return requestSent ? Ending::kNothingDone : Ending::kRefused;
}

void RequireReply(const Exchange& exchange, const Pieces& preface) {
    if (exchange.reply.empty()) throw NoResponse("", exchange.whyEmpty, Flattened(preface, exchange.reply));
}

Outcome Send(const Context& context, const ApiRequest& request, const ReplyHalf& render, const Preface& preface) {
    if (context.dryRun) return DryRun(context, request);
    return Delivered(context, Exchanged(context, request), render, preface);
}

Outcome DryRun(const Context& context, const ApiRequest& request) {
    RefuseDaemonAddress(context.address, context.addressOrigin);
    RefuseUnrunnable(request);
    return {context.json ? DryRunJsonLine(request) : DryRunText(request), 0};
}

Outcome Delivered(const Context& context, Exchange exchange, const ReplyHalf& render, const Preface& preface) {
    Pieces lines = preface && context.isDebug ? preface(exchange) : Pieces();
    RequireReply(exchange, lines);
    exchange.showsJson = context.json;
    return Reading(context, exchange, [&] {
        Outcome out = Rendered(render, exchange, lines);
        out.preface = std::move(lines);
        Finish(out, context, exchange);
        return out;
    });
}

Failure Unreadable(Failure failure, const Context& context, const Exchange& exchange) {
    if (IsNotJson(failure)) {
        if (const std::optional<std::string> cause = JsonButFor(exchange.reply)) {
            Failure named = InvalidResponse(*cause);
            named.prependPreface(failure.preface());
            failure = std::move(named);
        } else {
            failure.addReason(NotJsonReason(ShownAddress(context.address), exchange.proxyVariable, exchange.reply));
        }
    }
    if (!exchange.mayHaveBeenDone.empty()) failure.addReason(exchange.mayHaveBeenDone);
    return failure;
}
