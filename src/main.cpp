// velk-cli: the command-line client of the velk deals daemon.
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "Context.h"
#include "ExecCommand.h"
#include "InputParser.h"
#include "JsonOutput.h"
#include "OptionChecks.h"
#include "Output.h"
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

Context ContextOf(const LineReading& reading) {
    Context context;
    if (const std::optional<int> timeout = TimeoutOf(reading)) context.timeout = *timeout;
    SetDaemonAddress(reading, context);
    context.isDebug = DebugWanted(reading);
    context.json = reading.has(kJsonOption);
    context.dryRun = reading.has(kDryRunOption);
    context.isRussian = IsRuLang();
    context.invocation = Invocation(global_argc, global_argv);
    return context;
}

// The start-up check, the checks of the whole command line, then what the
// command table runs. The version line and the help screens leave the rest
// of the line unread.
Outcome Run(const LineReading& reading, int argc, char** argv) {
    if (!CurlAvailable()) throw Failure("curl: not found");
    global_argv = argv;
    global_argc = argc;
    const InputParser& input = reading.input();
    RefuseJoinedValues(input);
    const bool version = input.cmdWordExists(kVersionOption);
    const Command* command = version ? nullptr : reading.command();
    if (command) RefuseUnknownOptions(reading, *command);
    const Context context = ContextOf(reading);
    if (version) return {std::string("Version: ") + kVersion + "\n", 0};
    if (command && !HelpAsked(*command, input)) RefuseStrayArguments(reading, *command);
    return RunCommandLine(reading, context);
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
    std::string preface;
    std::string line;
    std::string reason;
    std::string note;
    try {
        const InputParser input(argc, argv);
        // Routing chooses the command before the line is read.
        const LineReading reading(input, ChosenCommand(input));
        json = reading.has(kJsonOption);
        CheckStandardDescriptors();
        const Outcome out = Run(reading, argc, argv);
        EmitPieces(out.preface, out);
        Emit(out.text);
        EmitPieces(out.tail, out);
        ReportReason(out.reason);
        return out.code;
    } catch (const WriteError& e) {
        ReportWriteError(e.error());
        return 1;
    } catch (const Failure& e) {
        preface = e.preface();
        line = e.what();
        reason = e.reason();
        note = e.note();
    } catch (const std::bad_alloc&) { line = "out of memory"; } catch (const nlohmann::json::exception& e) {
        // A reply the commands failed to check; they refuse what they cannot read themselves.
        line = "Invalid response from the server: " + LibraryMessage(e);
    } catch (const std::exception& e) { line = e.what(); }
    if (const int error = TryEmit(preface + ErrorText(line, reason, json))) ReportWriteError(error);
    ReportReason(reason);
    ReportReason(note);
    return 1;
}
