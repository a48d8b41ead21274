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

// A reply half as a command meets it: behind the one road's rule for an
// empty reply.
template <class Half>
Outcome OnTheRoad(const std::string& reply, Half half) {
    return Rendered(reply, "", [&](const std::string& r, const std::string&) { return half(r); });
}
