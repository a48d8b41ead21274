// velk-cli: the command-line client of the velk deals daemon.
#include <nlohmann/json.hpp>

#include "AccountStatus.h"
#include "AccountUpdate.h"
#include "Context.h"
#include "Deals.h"
#include "ExecCommand.h"
#include "InputParser.h"
#include "JsonOutput.h"
#include "OptionChecks.h"
#include "Output.h"
#include "ShowDebug.h"
#include "help.h"

namespace {

constexpr char kVersion[] = VELK_VERSION;

using Command = Outcome (*)(const InputParser& input, const Context& context);

// The JSON library's message without its "[json.exception.kind.id] " tag.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    const std::size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

// The value after -f or --feedbacks, the long spelling winning; anything but
// "p" or "n" leaves every record shown.
int FeedbackFilterOf(const InputParser& input) {
    int fb = kAllFeedbacks;
    for (const char* option : {"-f", "--feedbacks"}) {
        const std::string& value = input.getCmdOption(option);
        if (value == "p") fb = kPositiveFeedbacks;
        if (value == "n") fb = kNegativeFeedbacks;
    }
    return fb;
}

struct AccountAction {
    const char* shortSpelling;
    const char* longSpelling;
    Outcome (*run)(const InputParser& input, const Context& context, const std::string& bkaddress);
};

// Tested in this order; without any of them the status query runs.
const AccountAction kAccountActions[] = {
    {"-i", "--info", [](const InputParser&, const Context& c, const std::string& a) { return AccountInfo(c, a); }},
    {"-r", "--rating", [](const InputParser&, const Context& c, const std::string& a) { return AccountRaiting(c, a); }},
    {"-s", "--status", [](const InputParser&, const Context& c, const std::string& a) { return AccountStatus(c, a); }},
    {"-f", "--feedbacks",
     [](const InputParser& i, const Context& c, const std::string& a) {
         return AccountFeedbacks(c, a, FeedbackFilterOf(i));
     }},
};

// The bitcoin address is the last argument, whatever it is.
Outcome AccountStatusBranch(const InputParser& input, const Context& context) {
    if (input.cmdWordExists("--help")) return AccountHelp(context.isRussian);
    const std::string& bkaddress = input.getLast();
    for (const AccountAction& action : kAccountActions)
        if (input.cmdOptionExists(action.shortSpelling) || input.cmdOptionExists(action.longSpelling))
            return action.run(input, context, bkaddress);
    return AccountStatus(context, bkaddress);
}

struct Route {
    const char* words[2];  // every word present, anywhere; nullptr stands for none
    Command run;
};

// The precedence of the entry point: the first route whose words are all
// present runs; with none, the global help.
const Route kRoutes[] = {
    {{"--version", nullptr},
     [](const InputParser&, const Context&) {
         return Outcome{std::string("Version: ") + kVersion + "\n", 0};
     }},
    {{"account", "status"}, AccountStatusBranch},
    {{"account", "update"}, [](const InputParser& i, const Context& c) { return AccountUpdate(i, c).Process(); }},
    {{"deal", nullptr}, [](const InputParser& i, const Context& c) { return Deals(i, c).Process(); }},
};

bool Matches(const Route& route, const InputParser& input) {
    for (const char* word : route.words)
        if (word && !input.cmdWordExists(word)) return false;
    return true;
}

Outcome Run(const InputParser& input, int argc, char** argv) {
    if (!CurlAvailable()) throw Failure("curl: not found");
    global_argv = argv;
    global_argc = argc;

    RefuseJoinedValues(input);
    Context context;
    context.timeout = TimeoutOf(input, kDefaultTimeout);
    context.address = DaemonAddress(input);
    context.isDebug = DebugWanted(input);
    context.json = input.cmdWordExists("--json");
    context.isRussian = IsRuLang();
    context.invocation = Invocation(global_argc, global_argv);

    for (const Route& route : kRoutes)
        if (Matches(route, input)) return route.run(input, context);
    return show_help(context.isRussian);
}

// The text of an error line in the run's form.
std::string ErrorText(const std::string& line, bool json) { return json ? ErrorJsonLine(line) : line + "\n"; }

}  // namespace

// The one place where an error that ends the run becomes one line and exit 1.
// Output that cannot be written is reported on standard error instead.
int main(int argc, char** argv) {
    bool json = false;
    std::string line;
    try {
        const InputParser input(argc, argv);
        json = input.cmdWordExists("--json");
        CheckStandardDescriptors();
        Outcome out = Run(input, argc, argv);
        if (out.isError) out.text = ErrorText(out.text.substr(0, out.text.size() - 1), json);
        return Emit(out);
    } catch (const WriteError& e) {
        ReportWriteError(e.error());
        return 1;
    } catch (const std::bad_alloc&) { line = "out of memory"; } catch (const nlohmann::json::exception& e) {
        // A reply the commands failed to check; they refuse what they cannot read themselves.
        line = "Invalid response from the server: " + LibraryMessage(e);
    } catch (const std::exception& e) { line = e.what(); }
    if (const int error = TryEmit(ErrorText(line, json))) ReportWriteError(error);
    return 1;
}
