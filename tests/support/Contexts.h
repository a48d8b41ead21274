#pragma once
// Run contexts for calling the reply halves directly.
#include <string>

#include "Context.h"
#include "Send.h"

inline const Context kPlain{};

inline Context Debugging(const std::string& invocation = "") {
    Context context;
    context.isDebug = true;
    context.invocation = invocation;
    return context;
}

// A reply half as the road delivers it in the given run: the debug block or
// the --json line added as the run asks.
template <class Half>
Outcome Delivery(const Context& context, const std::string& commandLine, const std::string& reply, Half half) {
    return Delivered(context, Exchange{commandLine, reply}, half);
}

// An outcome as the run prints it, a failure as main's line and exit 1.
template <class Run>
Outcome OnTheRoad(const std::string& reply, Run run) {
    try {
        return run(reply);
    } catch (const Failure& failure) { return {failure.preface() + failure.what() + "\n", 1}; }
}
