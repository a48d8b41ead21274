/*
 * Copies the arguments after the program's name and hands out the last one.
 */
#include "InputParser.h"

InputParser::InputParser(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) tokens.emplace_back(argv[i]);
}

const std::string& InputParser::getLast() const {
    // Static, because the reference returned for an empty line must outlive the call.
    static const std::string empty;
    return tokens.empty() ? empty : tokens.back();
}
