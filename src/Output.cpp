#include "Output.h"

#include <cstdio>

void Emit(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int Emit(const Outcome& outcome) {
    Emit(outcome.text);
    return outcome.code;
}

Failure InvalidResponse(const std::string& why) { return Failure("Invalid response from the server: " + why); }
