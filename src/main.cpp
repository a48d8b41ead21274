// velk-cli: the command-line client of the velk deals daemon.
#include <nlohmann/json.hpp>

#include "AccountStatus.h"
#include "AccountUpdate.h"
#include "Deals.h"
#include "ExecCommand.h"
#include "InputParser.h"
#include "Output.h"
#include "ShowDebug.h"
#include "help.h"

namespace {

constexpr char kDefaultAddress[] = "127.0.0.1:4999";
constexpr char kVersion[] = VELK_VERSION;
constexpr int kUtf8ErrorId = 316;  // the JSON library's "invalid UTF-8" type error

// The JSON library's message without its "[json.exception.kind.id] " tag.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    const std::size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

int AccountStatusBranch(const InputParser& input, const std::string& address, const char* bkaddress, bool isDebug,
                        bool isRuLang) {
    if (input.cmdWordExists("--help")) {
        AccountHelp(isRuLang);
        return 0;
    }
    auto has = [&](const char* a, const char* b) { return input.cmdOptionExists(a) || input.cmdOptionExists(b); };
    if (has("-i", "--info")) return AccountInfo(address, bkaddress, isDebug);
    if (has("-r", "--rating")) return AccountRaiting(address, bkaddress, isDebug);
    if (has("-s", "--status")) return AccountStatus(address, bkaddress, isDebug);
    if (has("-f", "--feedbacks")) {
        int fb = kAllFeedbacks;
        for (const char* option : {"-f", "--feedbacks"}) {
            const std::string& value = input.getCmdOption(option);
            if (value == "p") fb = kPositiveFeedbacks;
            if (value == "n") fb = kNegativeFeedbacks;
        }
        return AccountFeedbacks(address, bkaddress, isDebug, fb);
    }
    return AccountStatus(address, bkaddress, isDebug);
}

int Run(int argc, char** argv) {
    if (!CurlAvailable()) throw Failure("curl: not found");
    global_argv = argv;
    global_argc = argc;

    const InputParser input(argc, argv);
    const bool isRuLang = IsRuLang();
    const bool isDebug = input.cmdOptionExists("--debug");
    std::string address = kDefaultAddress;
    const std::string& addressarg = input.getCmdOption("--address");
    if (!addressarg.empty()) address = addressarg;

    if (input.cmdWordExists("--version")) {
        Emit(std::string("Version: ") + kVersion + "\n");
        return 0;
    }
    if (input.cmdWordExists("account") && input.cmdWordExists("status"))
        return AccountStatusBranch(input, address, argv[argc - 1], isDebug, isRuLang);
    if (input.cmdWordExists("account") && input.cmdWordExists("update"))
        return AccountUpdate(input, isRuLang).Process();
    if (input.cmdWordExists("deal")) return Deals(input, isRuLang, address, isDebug).Process();
    show_help(isRuLang);
    return 0;
}

}  // namespace

// The one place where an error that ends the run becomes one line and exit 1.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const nlohmann::json::exception& e) {
        const char* what = e.id == kUtf8ErrorId ? "invalid text to send: " : "Invalid response from the server: ";
        Emit(what + LibraryMessage(e) + "\n");
    } catch (const std::exception& e) { Emit(std::string(e.what()) + "\n"); }
    return 1;
}
