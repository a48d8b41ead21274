#pragma once
#include <string>
#include <vector>

#include "InputParser.h"

// A parser over the given arguments, as if typed after the program name.
inline InputParser ParserOf(std::vector<std::string> args) {
    args.insert(args.begin(), "velk-cli");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int argc = static_cast<int>(argv.size());
    return InputParser(argc, argv.data());
}
