// InputParser over an arbitrary argument vector (tokens split at NUL bytes),
// and the request bodies its values reach.
#include <vector>

#include "AccountStatus.h"
#include "Deals.h"
#include "FuzzCheck.h"
#include "InputParser.h"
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

std::size_t FirstAt(const std::vector<std::string>& tokens, const std::string& word) {
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i] == word) return i;
    return tokens.size();
}

// The one bound covers both misses: an absent word has at equal to tokens.size(), and a last word
// has nothing behind it.
std::string After(const std::vector<std::string>& tokens, const std::string& word) {
    const std::size_t at = FirstAt(tokens, word);
    return at + 1 < tokens.size() ? tokens[at + 1] : std::string();
}

// A word counts unless it is the message text after the first "-m" or "--message".
bool WordAt(const std::vector<std::string>& tokens, const std::string& word) {
    // With "-m", "deal", "deal" the token at 1 is message text, but the one at 2 still counts. An
    // absent option gives tokens.size(), which no i - 1 reaches.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool isText =
            (i > 0 && FirstAt(tokens, "-m") == i - 1) || (i > 0 && FirstAt(tokens, "--message") == i - 1);
        if (tokens[i] == word && !isText) return true;
    }
    return false;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::vector<std::string> tokens = Tokens(TextOf(data, size));
    const InputParser parser = ParserOver(tokens);

    FUZZ_REQUIRE(parser.getLast() == tokens.back());
    // Fixed words make sure that options and words absent from most inputs are asked for too.
    const std::vector<std::string> probes{"-m", "--message", "deal", "--help", "", "x"};
    std::vector<std::string> words = tokens;
    words.insert(words.end(), probes.begin(), probes.end());
    for (const std::string& word : words) {
        const bool present = FirstAt(tokens, word) < tokens.size();
        FUZZ_REQUIRE(parser.cmdOptionExists(word) == present);
        FUZZ_REQUIRE(parser.getCmdOption(word) == After(tokens, word));
        FUZZ_REQUIRE(parser.cmdWordExists(word) == WordAt(tokens, word));
        // Holds one way only: in "-m", "deal" the option exists, yet it is no word.
        FUZZ_REQUIRE(!parser.cmdWordExists(word) || present);
    }
    // Neighbouring tokens play the short and long spelling; the long one's value wins unless it is
    // empty.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string shortValue = After(tokens, tokens[i]);
        const std::string longValue = After(tokens, tokens[i + 1]);
        FUZZ_REQUIRE(GetVal(parser, tokens[i], tokens[i + 1]) == (longValue.empty() ? shortValue : longValue));
    }
    CheckSentAsItself(parser.getLast());
    return 0;
}
