#include "ShowDebug.h"

#include "Output.h"

char** global_argv = nullptr;
int global_argc = 0;

namespace {
std::string ProgramArguments() {
    std::string line;
    for (int i = 0; i < global_argc; ++i) {
        if (i > 0) line += ' ';
        line += global_argv[i];
    }
    return line;
}
}  // namespace

std::string DebugBlock(const std::string& url, const std::string& result, bool success, const std::string& decoded) {
    std::string block;
    block.reserve(result.size() + decoded.size() + url.size() + 160);
    block += "---------------DEBUG---------------\n";
    block += "command: " + ProgramArguments() + "\n";
    block += success ? "success: 1\n" : "success: 0\n";
    block += "url: " + url + "\n";
    block += "Result: \n";
    block += result;
    block += "\nPayload: \n";
    block += decoded;
    block += "\n---------------END DEBUG---------------\n";
    return block;
}

void ShowDebug(const std::string& url, const std::string& result, bool success, const std::string& decoded) {
    Emit(DebugBlock(url, result, success, decoded));
}
