#include "Outcome.h"

Failure InvalidResponse(const std::string& why) { return Failure("Invalid response from the server: " + why); }

std::string PrintedText(const Outcome& out) {
    std::string all = out.preface + out.text;
    for (const std::string& part : out.tail) all += part;
    return all;
}
