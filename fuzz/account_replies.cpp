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

    auto status = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) { return AccountStatusReply(x, kLine, DebugContext(debug)); });
    };
    auto info = [](const std::string& r, bool debug) {
        return OnTheRoad(
            r, [&](const std::string& x) { return AccountInfoReply(x, kBitcoin, kLine, DebugContext(debug)); });
    };
    auto rating = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) { return AccountRaitingReply(x, kLine, DebugContext(debug)); });
    };
    auto update = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) { return AccountUpdateReply(x, kLine, DebugContext(debug)); });
    };
    auto feedbacks = [](const std::string& r, int fb, bool debug) {
        return OnTheRoad(
            r, [&](const std::string& x) { return AccountFeedbacksReply(x, fb, kLine, DebugContext(debug)); });
    };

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
            reply, [&](const std::string& r) { return feedbacks(r, fb, false); },
            [&](const std::string& r) { return FeedbacksForm(r, fb); });

    CheckDebugFollows(reply, status);
    CheckDebugFollows(reply, info);
    CheckDebugFollows(reply, rating);
    CheckDebugFollows(reply, update);
    CheckDebugFollows(reply, [&](const std::string& r, bool debug) { return feedbacks(r, kAllFeedbacks, debug); });
    return 0;
}
