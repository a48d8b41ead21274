#include "ShowDebug.h"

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

Pieces DebugBlockPieces(const std::string& invocation, const std::string& url, Piece result, bool success,
                        Piece decoded) {
    Pieces payload;
    payload.push_back(std::move(decoded));
    return DebugBlockPieces(invocation, url, std::move(result), success, std::move(payload));
}
