#pragma once
#include <algorithm>
#include <optional>
#include <string>

#include "Context.h"
#include "FuzzRequire.h"
#include "JsonWire.h"
#include "Output.h"
#include "Send.h"

inline std::string TextOf(const unsigned char* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline bool StartsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// What main prints for a reply the command cannot read: one line, exit 1.
inline bool IsInvalidLine(const std::string& message) {
    return StartsWith(message, "Invalid response from the server") && message.find('\n') == std::string::npos;
}

// True when the reply parses and opens more arrays or objects inside each
// other than replies may.
inline bool NestsTooDeeply(const std::string& reply) {
    int deepest = 0;
    json::parser_callback_t note = [&](int depth, json::parse_event_t event, json&) {
        const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        deepest = std::max(deepest, opens ? depth + 1 : depth);
        return true;
    };
    try {
        [[maybe_unused]] const json parsed = json::parse(reply, note);
    } catch (const json::exception&) { return false; }
    return deepest > kMaxReplyDepth;
}

inline Context DebugContext(bool debug) {
    Context context;
    context.isDebug = debug;
    context.invocation = "velk-cli";
    return context;
}

// A reply half as a command meets it: an empty reply is the road's failure,
// shown as main shows it; any other failure goes on.
template <class Half>
Outcome OnTheRoad(const std::string& reply, Half half) {
    try {
        return half(reply);
    } catch (const Failure& failure) {
        if (!reply.empty()) throw;
        return {failure.what() + std::string("\n"), 1};
    }
}

inline bool operator==(const Outcome& a, const Outcome& b) {
    return PrintedText(a) == PrintedText(b) && a.code == b.code;
}
inline bool WellFormed(const Outcome& out) { return out.code == 0 || out.code == 1; }
inline bool WellFormed(const std::string&) { return true; }

// Runs a reply half and compares it with the reference: the same result, or,
// where the reference finds the reply unreadable (a JSON library error), one
// "Invalid response" line. A half may refuse more only for a reply nested too
// deeply. Any other exception escapes and aborts the run.
template <class Half, class Reference>
void CheckHalf(const std::string& reply, Half half, Reference reference) {
    using Result = decltype(half(reply));
    std::optional<Result> expected;
    try {
        expected = reference(reply);
    } catch (const nlohmann::json::exception&) {}
    try {
        const Result got = half(reply);
        FUZZ_REQUIRE(WellFormed(got));
        FUZZ_REQUIRE(expected.has_value());
        FUZZ_REQUIRE(got == *expected);
    } catch (const Failure& e) {
        FUZZ_REQUIRE(IsInvalidLine(e.what()));
        FUZZ_REQUIRE(!expected.has_value() || NestsTooDeeply(reply));
    }
}

// What a road shows of its result: all it prints and its exit code.
inline std::string Shown(const Outcome& out) { return PrintedText(out) + "\nexit " + std::to_string(out.code); }
inline std::string Shown(const std::string& line) { return line; }

// A new road against the old one it replaced: the same output byte for
// byte, or the same refusal line. Writing the new road's output, which may
// be made only as it is written, must not fail where the old one read the
// reply: nothing of it would have reached standard output.
template <class New, class Old>
void CheckSameRoad(const std::string& reply, New made, Old old) {
    std::optional<std::string> expected;
    std::string refusal;
    try {
        expected = Shown(old(reply));
    } catch (const Failure& e) { refusal = e.what(); }
    try {
        const std::string got = Shown(made(reply));
        FUZZ_REQUIRE(expected && got == *expected);
    } catch (const Failure& e) { FUZZ_REQUIRE(!expected && refusal == e.what()); }
}

// With --debug a half prints the same text followed by one debug block.
template <class Half>
void CheckDebugFollows(const std::string& reply, Half half) {
    Outcome plain, debug;
    try {
        plain = half(reply, false);
    } catch (const Failure&) { return; }
    debug = half(reply, true);
    FUZZ_REQUIRE(debug.code == plain.code);
    const std::string plainText = PrintedText(plain);
    const std::string debugText = PrintedText(debug);
    if (reply.empty()) {
        FUZZ_REQUIRE(debugText == plainText);
        return;
    }
    FUZZ_REQUIRE(StartsWith(debugText, plainText + "---------------DEBUG---------------\n"));
    const std::string end = "---------------END DEBUG---------------\n";
    FUZZ_REQUIRE(debugText.size() >= end.size() &&
                 debugText.compare(debugText.size() - end.size(), end.size(), end) == 0);
}
