#pragma once
#include <string>
#include <vector>

#include "ApiRequest.h"
#include "Context.h"
#include "InputParser.h"
#include "Output.h"

// The fixed parts (method, path, header) of the three update requests.
ApiRequest AccountUpdateUrl();
ApiRequest AccountUpdateBtm();
ApiRequest AccountUpdatePgp();

// The url list cut at its commas; a comma at the very end adds no element.
std::vector<std::string> SplitUrls(const std::string& urls);

// The reply half shared by the three requests.
Outcome AccountUpdateReply(const std::string& reply, const std::string& commandLine, const Context& context);

// account update: checks its options, then sends one of three requests. It
// reads --address and --debug from its own tokens.
class AccountUpdate {
public:
    AccountUpdate(const InputParser& parser, const Context& context);
    Outcome Process();

private:
    InputParser parser;
    Context context;

    Outcome ProcessUrl(std::string date, std::string signature, std::string urls);
    Outcome ProcessBitmessage(std::string date, std::string signature, std::string btmsg);
    Outcome ProcessPgp(std::string date, std::string signature, std::string pgp);
    Outcome Help();
    Outcome Update();
};
