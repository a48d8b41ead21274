#include "Replace.h"

Outcome NoResponse(const std::string& mgs) {
    return {"No response from the server." + mgs + "\n", kNoResponseCode, true};
}
