#include "Send.h"

#include "ExecCommand.h"
#include "Replace.h"

Outcome Send(const Context& context, const ApiRequest& request, const ReplyHalf& render, const Preface& preface) {
    const std::string reply = ExecCommand(request, context.timeout);
    const std::string commandLine = request.commandLine();
    if (preface && context.isDebug) Emit(preface(commandLine, reply));
    return Rendered(reply, commandLine, render);
}

Outcome Rendered(const std::string& reply, const std::string& commandLine, const ReplyHalf& render) {
    if (reply.empty()) return NoResponse("");
    return render(reply, commandLine);
}
