// A lookup reply turned into the bodies that complete, cancel and negative
// feedback send back.
#include "Deals.h"
#include "FuzzCheck.h"
#include "ReplyReference.h"

namespace {
const std::string kAddress = "127.0.0.1:4999";
const std::string kMessage = "причина \"q\" \\ \t";
const std::string kSign = "H4sig+/=";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string reply = TextOf(data, size);
    if (reply.empty()) return 0;  // the commands stop at an empty lookup reply

    for (int refund : {0, 40})
        CheckHalf(
            reply, [&](const std::string& r) { return *CompleteRequest(kAddress, DealRecord(r, false), refund).body; },
            [&](const std::string& r) { return CompleteBody(r, refund); });
    CheckHalf(
        reply,
        [](const std::string& r) { return *CancelRequest(kAddress, DealRecord(r, false), kMessage, kSign).body; },
        [](const std::string& r) { return CancelBody(r, kMessage, kSign); });
    CheckHalf(
        reply,
        [](const std::string& r) { return *NegativeRequest(kAddress, DealRecord(r, true), kMessage, kSign).body; },
        [](const std::string& r) { return NegativeBody(r, kMessage, kSign); });
    return 0;
}
