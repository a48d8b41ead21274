#pragma once
#include <string>
#include <vector>

#include "ExecCommand.h"
#include "InputParser.h"
#include "Output.h"

// The fixed parts (method, path, header) of the three update requests.
ApiRequest AccountUpdateUrl();
ApiRequest AccountUpdateBtm();
ApiRequest AccountUpdatePgp();

// The url list cut at its commas; a comma at the very end adds no element.
std::vector<std::string> SplitUrls(const std::string& urls);

// The reply half shared by the three requests.
Outcome AccountUpdateReply(const std::string& reply, const std::string& commandLine, bool isDebug);

// account update: checks its options, then sends one of three requests.
class AccountUpdate {
public:
    AccountUpdate(const InputParser& parser, bool isRussian);
    int Process();

private:
    InputParser parser;
    bool isRussian;
    std::string address;
    bool isDebug;

    int ProcessUrl(std::string date, std::string signature, std::string urls);
    int ProcessBitmessage(std::string date, std::string signature, std::string btmsg);
    int ProcessPgp(std::string date, std::string signature, std::string pgp);
    int Help();
    int Update();
};
