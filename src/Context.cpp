/*
 * Reads run-wide settings from the parsed options: an empty "--address" value falls back to the
 * default, and "--json" outranks "--debug" when both are given.
 */
#include "Context.h"

#include "Options.h"

std::string DaemonAddress(const InputParser& input) {
    const std::string& value = input.getCmdOption(kAddressOption);
    return value.empty() ? kDefaultAddress : value;
}

bool DebugWanted(const InputParser& input) {
    return input.cmdOptionExists(kDebugOption) && !input.cmdWordExists(kJsonOption);
}

std::string Invocation(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        line += argv[i];
    }
    return line;
}
