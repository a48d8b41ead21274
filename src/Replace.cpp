#include "Replace.h"

Outcome NoResponseOutcome(const std::string& mgs) {
    return {"No response from the server." + mgs + "\n", kNoResponseCode};
}

int NoResponse(const std::string& mgs) { return Emit(NoResponseOutcome(mgs)); }
