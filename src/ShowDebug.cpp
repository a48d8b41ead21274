#include "ShowDebug.h"

char** global_argv = nullptr;
int global_argc = 0;

std::vector<std::string> DebugBlockParts(const std::string& invocation, const std::string& url, std::string result,
                                         bool success, std::string decoded) {
    std::vector<std::string> parts;
    parts.push_back("---------------DEBUG---------------\ncommand: " + invocation + "\n" +
                    (success ? "success: 1\n" : "success: 0\n") + "url: " + url + "\nResult: \n");
    parts.push_back(std::move(result));
    parts.emplace_back("\nPayload: \n");
    parts.push_back(std::move(decoded));
    parts.emplace_back("\n---------------END DEBUG---------------\n");
    return parts;
}

std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded) {
    std::string block;
    for (const std::string& part : DebugBlockParts(invocation, url, result, success, decoded)) block += part;
    return block;
}
