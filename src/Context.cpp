/*
 * Settles from the command line and the environment what the requests and debug output of a run
 * share.
 */
#include "Context.h"

#include <cstdlib>

#include "Options.h"

void SetDaemonAddress(const LineReading& reading, Context& context) {
    const char* variable = std::getenv(kAddressVariable);
    // An empty --address counts as not given, so the environment variable is still consulted.
    const std::string given = reading.value(kAddressOption).value_or("");
    if (!given.empty()) {
        context.address = given;
    } else if (variable && *variable) {
        context.address = variable;
        context.addressOrigin = kAddressVariable;
    }
    // An address of slashes alone keeps them, for the check to refuse.
    const std::size_t end = context.address.find_last_not_of('/');
    // "host:80//" becomes "host:80"; a slash inside the address stays.
    if (end != std::string::npos) context.address.erase(end + 1);
}

bool DebugWanted(const LineReading& reading) { return reading.has(kDebugOption) && !reading.has(kJsonOption); }

std::string Invocation(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        line += argv[i];
    }
    return line;
}
