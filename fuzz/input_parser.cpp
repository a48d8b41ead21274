// An arbitrary argument vector (tokens split at NUL bytes): its routing, the
// one reading of it against each command and against none, and the request
// bodies its values reach.
#include <vector>

#include "AccountStatus.h"
#include "Commands.h"
#include "Deals.h"
#include "FuzzCheck.h"
#include "InputParser.h"
#include "LineReading.h"
#include "OptionChecks.h"
#include "StrayArguments.h"
#include "urlEncode.h"

namespace {

// Cuts at each NUL byte and always adds the rest, so n NUL bytes give n + 1 tokens and the list is
// never empty: "a\0\0b" becomes "a", "", "b", and empty input becomes one empty token.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (std::size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1)
        tokens.push_back(text.substr(start, nul - start));
    tokens.push_back(text.substr(start));
    return tokens;
}

// The pointers in argv lead into this by-value copy, so they are valid only until the function
// returns. The program name goes in before they are gathered, because an insertion may move the
// strings.
InputParser ParserOver(std::vector<std::string> tokens) {
    tokens.insert(tokens.begin(), "velk-cli");
    std::vector<char*> argv;
    for (auto& token : tokens) argv.push_back(token.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(tokens.size());
    return InputParser(argc, argv.data());
}

// A value is sent only as itself: the body carries it back unchanged, or
// building the body refuses a text that is not valid UTF-8.
void CheckSentAsItself(const std::string& value) {
    try {
        const ApiRequest lookup = DealLookupRequest("h:1", value);
        FUZZ_REQUIRE((json::parse(*lookup.body) == json{{"address", value}}));
    } catch (const Failure& e) {
        // The refusal words the fault as the JSON library's own writer does.
        std::string library;
        try {
            // The text is written only to provoke the library's own exception, whose wording is
            // compared below.
            static_cast<void>(json(value).dump());
        } catch (const nlohmann::json::type_error& t) { library = t.what(); }
        const std::string refusal = e.what();
        const std::string prefix = "invalid text to send: ";
        FUZZ_REQUIRE(StartsWith(refusal, prefix) && !library.empty());
        // Only the tail is compared, as the library may put a tag before its wording. The size
        // test comes first to keep the subtraction from wrapping.
        FUZZ_REQUIRE(library.size() >= refusal.size() - prefix.size() &&
                     library.compare(library.size() - (refusal.size() - prefix.size()), std::string::npos,
                                     refusal.substr(prefix.size())) == 0);
    }
    // Stands outside the try block: the query must be built for any bytes, even those the JSON
    // body refuses.
    const ApiRequest status = AccountStatusRequest("h:1", value);
    FUZZ_REQUIRE(status.url() == "h:1/api/v1/account/status?address=" + url_encode(value));
    FUZZ_REQUIRE(!status.body && status.arguments().size() == 3);
}

// Each token has the one role its spelling and its place give it, and the
// lookups read those roles.
void CheckReading(const LineReading& reading, const Command* command) {
    const std::vector<std::string>& tokens = reading.tokens();
    const std::size_t count = tokens.size();
    bool groupSeen = false, nameSeen = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Option* spelled = OptionSpelled(tokens[i], command);
        switch (reading.role(i)) {
            case TokenRole::kValue:
                FUZZ_REQUIRE(i > 0 && reading.role(i - 1) == TokenRole::kOption);
                FUZZ_REQUIRE(reading.option(i) == reading.option(i - 1));
                break;
            case TokenRole::kOption:
                FUZZ_REQUIRE(spelled && spelled == reading.option(i));
                FUZZ_REQUIRE(spelled->takesValueAt(i + 1, count) ==
                             (i + 1 < count && reading.role(i + 1) == TokenRole::kValue));
                FUZZ_REQUIRE(reading.value(tokens[i]).has_value());
                break;
            case TokenRole::kWord:
                FUZZ_REQUIRE(command && !spelled);
                FUZZ_REQUIRE((tokens[i] == command->group && !groupSeen) || (tokens[i] == command->name && !nameSeen));
                (tokens[i] == command->group && !groupSeen ? groupSeen : nameSeen) = true;
                break;
            case TokenRole::kFree: FUZZ_REQUIRE(!spelled && !reading.option(i)); break;
        }
    }
    if (!command) return;
    // A line the checks let through leaves at most the last token free.
    try {
        RefuseUnknownOptions(reading, *command);
        RefuseStrayArguments(reading, *command);
    } catch (const Failure&) { return; }
    const std::vector<std::size_t> free = reading.freeTokens();
    FUZZ_REQUIRE(free.empty() || (command->last && free.size() == 1 && free[0] + 1 == count));
    FUZZ_REQUIRE(!command->last || free.size() == 1 || count == 0 || reading.role(count - 1) != TokenRole::kValue);
}

// The line's own reading: the command its leading words name, and the words
// that name it are among them.
void CheckRouting(const InputParser& parser) {
    const LineReading routed(parser);
    const std::vector<std::string>& tokens = routed.tokens();
    const Command* command = routed.command();
    FUZZ_REQUIRE(command == LeadingCommand(tokens));
    CheckReading(routed, command);
    if (!command) return;
    std::size_t words = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (routed.role(i) == TokenRole::kWord) {
            ++words;
            // Before the word, only command words and options with their values.
            for (std::size_t j = 0; j < i; ++j)
                FUZZ_REQUIRE(routed.role(j) != TokenRole::kFree || IsCommandWord(tokens[j]));
        }
    FUZZ_REQUIRE(words == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::vector<std::string> tokens = Tokens(TextOf(data, size));
    const InputParser parser = ParserOver(tokens);

    FUZZ_REQUIRE(parser.getLast() == tokens.back());
    CheckSentAsItself(parser.getLast());
    CheckRouting(parser);
    CheckReading(LineReading(parser, nullptr), nullptr);
    for (const Command& command : CommandTable()) CheckReading(LineReading(parser, &command), &command);
    return 0;
}
