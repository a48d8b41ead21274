// Every account command's reply half on one arbitrary reply text.
#include "AccountStatus.h"
#include "AccountUpdate.h"
#include "FuzzCheck.h"
#include "ReplyReference.h"

namespace {
const std::string kLine = "curl -s 127.0.0.1:4999/api/v1/user/profile";
const std::string kBitcoin = "1BoatSLRHtKNngkdXEeobR76b53LETtpyT";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string reply = TextOf(data, size);

    auto status = [](const std::string& r, bool debug) { return AccountStatusReply(r, kLine, debug); };
    auto info = [](const std::string& r, bool debug) { return AccountInfoReply(r, kBitcoin, kLine, debug); };
    auto rating = [](const std::string& r, bool debug) { return AccountRaitingReply(r, kLine, debug); };
    auto update = [](const std::string& r, bool debug) { return AccountUpdateReply(r, kLine, debug); };

    CheckHalf(
        reply, [&](const std::string& r) { return status(r, false); }, StatusForm);
    CheckHalf(
        reply, [&](const std::string& r) { return info(r, false); },
        [](const std::string& r) { return InfoForm(r, kBitcoin); });
    CheckHalf(
        reply, [&](const std::string& r) { return rating(r, false); }, RatingForm);
    CheckHalf(
        reply, [&](const std::string& r) { return update(r, false); }, UpdateForm);
    for (int fb : {kAllFeedbacks, kPositiveFeedbacks, kNegativeFeedbacks})
        CheckHalf(
            reply, [&](const std::string& r) { return AccountFeedbacksReply(r, fb, kLine, false); },
            [&](const std::string& r) { return FeedbacksForm(r, fb); });

    CheckDebugFollows(reply, status);
    CheckDebugFollows(reply, info);
    CheckDebugFollows(reply, rating);
    CheckDebugFollows(reply, update);
    CheckDebugFollows(
        reply, [](const std::string& r, bool debug) { return AccountFeedbacksReply(r, kAllFeedbacks, kLine, debug); });
    return 0;
}
