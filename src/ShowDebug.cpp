#include "ShowDebug.h"

char** global_argv = nullptr;
int global_argc = 0;

Pieces DebugBlockPieces(const std::string& invocation, const std::string& url, Piece result, bool success,
                        Pieces decoded) {
    Pieces pieces;
    pieces.push_back({"---------------DEBUG---------------\ncommand: " + invocation + "\n" +
                      (success ? "success: 1\n" : "success: 0\n") + "url: " + url + "\nResult: \n"});
    pieces.push_back(std::move(result));
    pieces.push_back({"\nPayload: \n"});
    for (Piece& piece : decoded) pieces.push_back(std::move(piece));
    pieces.push_back({"\n---------------END DEBUG---------------\n"});
    return pieces;
}

std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded) {
    return Flattened(DebugBlockPieces(invocation, url, {result}, success, {{decoded}}), "");
}
