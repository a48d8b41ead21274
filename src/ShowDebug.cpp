#include "ShowDebug.h"

char** global_argv = nullptr;
int global_argc = 0;

std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded) {
    std::string block;
    block.reserve(result.size() + decoded.size() + url.size() + invocation.size() + 160);
    block += "---------------DEBUG---------------\n";
    block += "command: " + invocation + "\n";
    block += success ? "success: 1\n" : "success: 0\n";
    block += "url: " + url + "\n";
    block += "Result: \n";
    block += result;
    block += "\nPayload: \n";
    block += decoded;
    block += "\n---------------END DEBUG---------------\n";
    return block;
}
