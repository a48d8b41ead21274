#include "RunContext.h"

#include <cstdlib>

#include "OptionChecks.h"
#include "Options.h"
#include "help.h"

namespace {

void SetDaemonAddress(const LineReading& reading, Context& context) {
    const char* variable = std::getenv(kAddressVariable);
    const std::string given = reading.value(kAddressOption).value_or("");
    if (!given.empty()) {
        context.address = given;
    } else if (variable && *variable) {
        context.address = variable;
        context.addressOrigin = kAddressVariable;
    }
    // An address of slashes alone keeps them, for the check to refuse.
    const std::size_t end = context.address.find_last_not_of('/');
    if (end != std::string::npos) context.address.erase(end + 1);
}

bool DebugWanted(const LineReading& reading) { return reading.has(kDebugOption) && !reading.has(kJsonOption); }

}  // namespace

Context ContextOf(const LineReading& reading, int argc, char** argv) {
    Context context;
    if (const std::optional<int> timeout = TimeoutOf(reading)) context.timeout = *timeout;
    SetDaemonAddress(reading, context);
    context.isDebug = DebugWanted(reading);
    context.json = reading.has(kJsonOption);
    context.dryRun = reading.has(kDryRunOption);
    context.isRussian = IsRuLang();
    context.invocation = Invocation(argc, argv);
    return context;
}
