#include "OptionChecks.h"

#include "Output.h"

namespace {

constexpr long kMaxTimeout = 86400;

// Every option of every group, short and long spellings.
// clang-format off
const char* const kOptionSpellings[] = {
    "--debug", "--address", "--help", "-h", "--version", "--timeout", "--json",                 // global
    "-i", "--info", "-r", "--rating", "-s", "--status", "-f", "--feedbacks",                     // account status
    "-d", "--date", "--signature", "-p", "--pgp", "-u", "--url", "-b", "--bitmessage",           // account update
    "-a", "--at", "--seller", "-c", "--customer", "-t", "--type", "-g", "--sum", "-l", "--leave_before",
    "--leave-before", "--pay",                                                                   // deal create
    "--is-paid", "--positive", "--refund", "-m", "--message",                                    // the other deal subcommands
};
// clang-format on

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

}  // namespace

void RefuseJoinedValues(const InputParser& input) {
    for (const std::string& word : input.words())
        for (const char* spelling : kOptionSpellings) {
            const std::string joined = std::string(spelling) + "=";
            if (!StartsWith(word, joined)) continue;
            throw Failure("invalid option: " + word + " (write the value as the next word: " + spelling + " " +
                          word.substr(joined.size()) + ")");
        }
}

int TimeoutOf(const InputParser& input, int fallback) {
    const std::optional<std::string> value = input.wordValue("--timeout");
    if (!value) return fallback;
    long seconds = 0;
    bool valid = !value->empty();
    for (char c : *value) {
        if (c < '0' || c > '9') valid = false;
        // Past the bound it stays past it, without overflowing.
        if (valid && seconds <= kMaxTimeout) seconds = seconds * 10 + (c - '0');
    }
    if (!valid || seconds > kMaxTimeout) throw Failure("invalid timeout value: " + *value);
    return static_cast<int>(seconds);
}
