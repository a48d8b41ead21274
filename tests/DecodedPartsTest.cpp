// A payload decoded in parts rather than whole (deal status with --debug,
// its --is-paid test): the same text and the same answer wherever a part
// ends.
#include <gtest/gtest.h>

#include "Contexts.h"
#include "Deals.h"
#include "StandIn.h"
#include "Utf8.h"

namespace {

// Decoded bytes of one part: 64 KiB of base64.
constexpr std::size_t kPartBytes = (std::size_t{1} << 16) / 4 * 3;

// word placed so that it starts shift bytes before a part ends.
std::string Straddling(const std::string& word, std::size_t shift, const std::string& after = " end") {
    return std::string(kPartBytes - shift, '-') + word + after;
}

Outcome Status(const Context& context, const std::string& decoded) {
    return Delivery(context, "curl", Envelope(true, "", decoded), [](const Exchange& e) { return StatusReply(e, true); });
}

TEST(DecodedParts, PaidWordsAcrossTheEndOfAPart) {
    const struct {
        std::string decoded;
        bool paid;
    } kCases[] = {
        {Straddling("Paid", 2), true},
        {Straddling("Completed", 8), true},
        {Straddling("Paid", 4, "X"), false},   // ends a part, touched by the next one's first letter
        {Straddling("Paid", 0, "."), true},    // starts the next part
        {Straddling("NotPaid", 5), false},     // a longer word across the end
        {Straddling("xPaid", 1), false},       // the letter before it ends the part
        {Straddling("Paid", 4, ""), true},     // ends the part and the text
        {Straddling("Executed", 3, "") + std::string(kPartBytes, '-') + "Paid", true},
        {std::string(3 * kPartBytes, '-'), false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Status(kPlain, c.decoded).code, c.paid ? 0 : 1) << c.decoded.substr(kPartBytes - 12, 24);
        EXPECT_EQ(Status(Debugging(), c.decoded).code, c.paid ? 0 : 1) << c.decoded.substr(kPartBytes - 12, 24);
    }
}

// With --debug the text is written in parts; none of them splits a UTF-8
// sequence, so that a terminal's cleaning sees each one whole.
TEST(DecodedParts, PartsEndBetweenSequences) {
    for (const std::string sequence : {"\xc3\xa9", "\xe2\x80\xae", "\xf0\x9f\x98\x80"})
        for (std::size_t shift = 1; shift < sequence.size(); ++shift) {
            const std::string decoded = Straddling(sequence, shift) + Straddling(sequence, shift);
            const Outcome out = Status(Debugging(), decoded);
            std::string joined;
            ForEachPrinted(out.preface, out.reply, out.text, [&](std::string_view part) {
                if (!part.empty()) {
                    EXPECT_EQ(Utf8Fault(part), "") << "a part of " << part.size() << " bytes";
                }
                joined += part;
            });
            EXPECT_EQ(joined, decoded);
            const std::string printed = PrintedText(out);
            const std::string end = "\nPayload: \n" + decoded + "\n\n---------------END DEBUG---------------\n";
            ASSERT_GE(printed.size(), end.size());
            EXPECT_EQ(printed.substr(printed.size() - end.size()), end);
        }
}

}  // namespace
