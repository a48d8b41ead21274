#pragma once
#include <string>
#include <vector>

#include "ApiRequest.h"
#include "Context.h"
#include "Exchange.h"
#include "Outcome.h"

class CommandCall;

// The fixed part (method, path, header) of the update request, whichever
// member it changes.
ApiRequest AccountUpdateRequest();

// The url list cut at its commas; a comma at the very end adds no element.
std::vector<std::string> SplitUrls(const std::string& urls);

// The reply half of every update.
Outcome AccountUpdateReply(const Exchange& exchange);

// account update: checks its options, then sends the one change they name.
class AccountUpdate {
public:
    explicit AccountUpdate(const CommandCall& call) : call(call) {}
    Outcome Update();

private:
    const CommandCall& call;
};
