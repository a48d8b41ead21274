// velk-cli: the command-line client of the velk deals daemon.
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "Dispatch.h"
#include "RunContext.h"
#include "ExecCommand.h"
#include "InputParser.h"
#include "JsonOutput.h"
#include "NoCommand.h"
#include "OptionChecks.h"
#include "Output.h"
#include "Send.h"
#include "StrayArguments.h"
#include "help.h"

// The argument vector as the process received it, program name included: the
// debug block's "command: " line is made of it.
char** global_argv = nullptr;
int global_argc = 0;

namespace {

constexpr char kVersion[] = VELK_VERSION;

// The JSON library's message without its "[json.exception.kind.id] " tag.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    const std::size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}


// The checks of a line that names a command; its help screen leaves the
// rest of the line unread.
void RefuseMisreadLine(const LineReading& reading, const Command& command) {
    RefuseUnknownOptions(reading, command);
    if (HelpAsked(command, reading)) return;
    RefuseStrayArguments(reading, command);
    RefuseEmptyValues(reading, command);
}

// The start-up check, the checks of the whole command line, then what the
// command table runs. The version line leaves the rest of the line unread.
Outcome Run(const LineReading& reading, int argc, char** argv) {
    if (!CurlAvailable()) throw Failure("curl: not found").endingAs(Ending::kNothingDone);
    global_argv = argv;
    global_argc = argc;
    RefuseJoinedValues(reading);
    const bool version = reading.has(kVersionOption);
    const Command* command = version ? nullptr : reading.command();
    if (command)
        RefuseMisreadLine(reading, *command);
    else if (!version)
        RefuseLateCommandWords(reading);
    const Context context = ContextOf(reading, argc, argv);
    if (version) return {std::string("Version: ") + kVersion + "\n", 0};
    return RunCommandLine(reading, context);
}

// --detailed-exit's code: what the daemon did, or how far the run got.
int DetailedCode(const Outcome& out) { return out.code != 0 || out.daemonRefused ? 1 : 0; }
int DetailedCode(const std::optional<Ending>& ending) {
    return static_cast<int>(ending ? *ending : FailedRunEnding());
}

void EmitPieces(const Pieces& pieces, const Outcome& out) {
    ForEachPrinted(pieces, out.reply, out.text, [](std::string_view part) { Emit(part); });
}

// The text of an error line in the run's form: none for a failure that only
// standard error explains, but its --json line.
std::string ErrorText(const std::string& line, const std::string& reason, bool json) {
    if (json) return ErrorJsonLine(line.empty() ? reason : line, reason);
    return line.empty() ? "" : line + "\n";
}

}  // namespace

// The one place where an error that ends the run becomes one line and exit 1,
// and the one writer of what a run prints. Output that cannot be written is
// reported on standard error instead.
int main(int argc, char** argv) {
    bool json = false;
    bool detailed = false;
    std::string preface;
    std::string line;
    std::string reason;
    std::optional<Ending> ending;
    try {
        const LineReading reading{InputParser(argc, argv)};
        json = reading.has(kJsonOption);
        detailed = reading.has(kDetailedExitOption);
        CheckStandardDescriptors();
        const Outcome out = Run(reading, argc, argv);
        EmitPieces(out.preface, out);
        Emit(out.text);
        EmitPieces(out.tail, out);
        ReportReason(out.reason);
        return detailed ? DetailedCode(out) : out.code;
    } catch (const WriteError& e) {
        ReportWriteError(e.error());
        return detailed ? DetailedCode(std::nullopt) : 1;
    } catch (const Failure& e) {
        preface = e.preface();
        line = e.what();
        reason = e.reason();
        ending = e.ending();
    } catch (const std::bad_alloc&) { line = "out of memory"; } catch (const nlohmann::json::exception& e) {
        // A reply the commands failed to check; they refuse what they cannot read themselves.
        line = InvalidResponse(LibraryMessage(e)).what();
    } catch (const std::exception& e) { line = e.what(); }
    if (const int error = TryEmit(preface + ErrorText(line, reason, json))) ReportWriteError(error);
    ReportReason(reason);
    return detailed ? DetailedCode(ending) : 1;
}
