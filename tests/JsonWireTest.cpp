/*
 * Checks how replies are parsed and read, how their outcome is printed, and how requests and the
 * debug block are built. Text passes through ParseReply, which bounds nesting, while Member,
 * TextMember and SuccessMessageLines take parsed values and throw Failure on wrong shapes. The
 * cases are independent and send nothing over a network.
 */
#include <gtest/gtest.h>

#include "Context.h"
#include "InvalidReply.h"
#include "JsonRequest.h"
#include "JsonWire.h"
#include "Outcome.h"
#include "ShowDebug.h"

namespace {

// Nested(2) gives "[[]]", so the depth argument is exactly the number of open arrays at the
// innermost point.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseReply, RefusesWhatIsNotJsonOrTooDeep) {
    for (const std::string& text : {std::string("not json"), std::string(" \n"), std::string("{\"a\":"),
                                    Nested(kMaxReplyDepth + 1), "{\"a\":" + Nested(200000) + "}"})
        ExpectInvalidReply([](const std::string& reply) { ParseReply(reply); }, text);
}

TEST(ParseReply, BracketsInsideStringsDoNotCount) {
    // The escaped quote must not end the string for the depth count. The decoded value is 10000
    // brackets, one quote and one more bracket, hence 10002.
    const std::string deepText = "{\"a\":\"" + std::string(10000, '[') + "\\\"[\"}";
    EXPECT_EQ(ParseReply(deepText)["a"].get<std::string>().size(), 10002u);
    // The limit is inclusive: kMaxReplyDepth levels parse, one more is refused above.
    EXPECT_TRUE(ParseReply(Nested(kMaxReplyDepth)).is_array());
}

TEST(Member, NullForAbsentAndErrorForNonObjects) {
    const json reply = json::parse(R"({"result":{"success":true},"payload":5,"list":[1]})");
    EXPECT_TRUE(Member(reply, "absent").is_null());
    // Null counts as an empty object, so lookups chain without checks between them; numbers,
    // arrays and strings throw instead.
    EXPECT_TRUE(Member(Member(reply, "absent"), "deeper").is_null());
    EXPECT_EQ(TextMember(reply, "absent"), "");
    EXPECT_THROW(TextMember(reply, "payload"), Failure);
    EXPECT_THROW(Member(reply["list"], "x"), Failure);
    EXPECT_THROW(Member(json("text"), "x"), Failure);
}

struct LinesCase {
    const char* reply;
    const char* lines;
};

// Messages print as JSON, so a newline stays escaped on one line, and object keys come out sorted:
// b, a becomes a, b.
const LinesCase kLines[] = {
    {R"({"result":{"success":true,"message":"done \"ok\"\n"}})", "success: true\nmessage: \"done \\\"ok\\\"\\n\"\n"},
    {R"({"result":{"success":false}})", "success: false\nmessage: null\n"},
    {R"({})", "success: null\nmessage: null\n"},
    {R"(null)", "success: null\nmessage: null\n"},
    {R"({"result":{"success":1,"message":{"b":2,"a":"я"}}})", "success: 1\nmessage: {\"a\":\"я\",\"b\":2}\n"},
};

TEST(SuccessMessageLines, PrintsBothAsJsonValues) {
    for (const auto& c : kLines) EXPECT_EQ(SuccessMessageLines(json::parse(c.reply)), c.lines) << c.reply;
    EXPECT_THROW(SuccessMessageLines(json::parse(R"({"result":"yes"})")), Failure);
    EXPECT_THROW(SuccessMessageLines(json::parse("[1]")), Failure);
}

TEST(JsonRequest, CompactBodyWithUtf8KeptAndOneHeader) {
    // ordered_json keeps z ahead of a, the order of insertion.
    const ApiRequest r = JsonRequest("", "h:1", "/p", ordered_json{{"z", "ё \"q\""}, {"a", 1}});
    EXPECT_EQ(*r.body, "{\"z\":\"ё \\\"q\\\"\",\"a\":1}");
    EXPECT_EQ(r.headers, std::vector<std::string>{"Content-Type: application/json"});
    // The byte 0xff is never valid UTF-8, so the body cannot be serialized.
    EXPECT_THROW(JsonRequest("", "h:1", "/p", ordered_json{{"a", "\xff"}}), Failure);
}

std::string DebugBlock(const std::string& invocation, const std::string& url, const std::string& result, bool success,
                       const std::string& decoded) {
    return Flattened(DebugBlockPieces(invocation, url, {result}, success, {decoded}), "");
}

TEST(DebugBlock, ShowsTheRunAndBothTexts) {
    char prog[] = "./velk-cli", a1[] = "account", a2[] = "status", a3[] = "1Abc";
    // argv needs writable char arrays and a closing null, which the count of 4 leaves out.
    char* argv[] = {prog, a1, a2, a3, nullptr};
    // The reply's own newline is kept and another added, which makes the blank line before
    // Payload.
    EXPECT_EQ(DebugBlock(Invocation(4, argv), "curl -s u", "reply\n", false, "<pre>x</pre>"),
              "---------------DEBUG---------------\n"
              "command: ./velk-cli account status 1Abc\n"
              "success: 0\n"
              "url: curl -s u\n"
              "Result: \n"
              "reply\n\n"
              "Payload: \n"
              "<pre>x</pre>\n"
              "---------------END DEBUG---------------\n");
    EXPECT_NE(DebugBlock("", "", "", true, "").find("\nsuccess: 1\n"), std::string::npos);
}

}  // namespace
