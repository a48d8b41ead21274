// Every account command's reply half on one arbitrary reply text.
#include "AccountStatus.h"
#include "AccountUpdate.h"
#include "FuzzCheck.h"
#include "OldRoads.h"
#include "ReplyReference.h"

namespace {
const std::string kLine = "curl -s 127.0.0.1:4999/api/v1/user/profile";
// Given to both the info reply half and its reference form, so the address cannot be a cause of
// difference between them.
const std::string kBitcoin = "1BoatSLRHtKNngkdXEeobR76b53LETtpyT";
}  // namespace

// Feeds one text to each reply half in turn: first against the plainly written forms, then against
// the earlier roads, and last with debug off and on. The lambdas take the debug flag as a
// parameter so that the first and last groups can share them.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string reply = TextOf(data, size);

    auto status = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x}, AccountStatusReply);
        });
    };
    auto info = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            // AccountInfoReply also needs the address, so a lambda binds it and leaves a function
            // of the exchange alone, the shape Delivered is given for the other halves.
            return Delivered(DebugContext(debug), {kLine, x},
                             [&](const Exchange& e) { return AccountInfoReply(e, kBitcoin); });
        });
    };
    auto rating = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x}, AccountRaitingReply);
        });
    };
    auto update = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x}, AccountUpdateReply);
        });
    };
    // The filter is an extra parameter here, so callers wrap this lambda to fix fb before passing
    // it to a check.
    auto feedbacks = [](const std::string& r, int fb, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x},
                             [&](const Exchange& e) { return AccountFeedbacksReply(e, fb); });
        });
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
    // Each filter is a case of its own, because it changes which records are printed while the
    // tallies still cover the whole list.
    for (int fb : {kAllFeedbacks, kPositiveFeedbacks, kNegativeFeedbacks})
        CheckHalf(
            reply, [&](const std::string& r) { return feedbacks(r, fb, false); },
            [&](const std::string& r) { return FeedbacksForm(r, fb); });

    // The feedback list read as a stream against its reading into trees, in
    // every mode; the --json lines made as they are written against the
    // lines held whole.
    Context json = DebugContext(false);
    // Debug stays off in this context. The lambdas below capture it by reference and run within
    // this call.
    json.json = true;
    for (int fb : {kAllFeedbacks, kPositiveFeedbacks, kNegativeFeedbacks}) {
        // Both sides get the same context and command line, so only the reading of the list
        // differs between them.
        for (bool debug : {false, true})
            CheckSameRoad(
                reply,
                [&](const std::string& r) {
                    return Delivered(DebugContext(debug), {kLine, r},
                                     [&](const Exchange& e) { return AccountFeedbacksReply(e, fb); });
                },
                [&](const std::string& r) {
                    return Delivered(DebugContext(debug), {kLine, r},
                                     [&](const Exchange& e) { return OldFeedbacksReply(e, fb); });
                });
        CheckSameRoad(
            reply,
            [&](const std::string& r) {
                return Delivered(json, {kLine, r}, [&](const Exchange& e) { return AccountFeedbacksReply(e, fb); });
            },
            [&](const std::string& r) {
                // The earlier road has no --json mode of its own here: it runs as plain text, and
                // the line is then made from its outcome. A refusal thrown by Delivered skips that
                // step and reaches the check as an exception.
                const Outcome old = Delivered(DebugContext(false), {kLine, r},
                                              [&](const Exchange& e) { return OldFeedbacksReply(e, fb); });
                // The places in old were counted in r, so the line has to be cut from r as well.
                // The exit code is carried over from the text run, which makes the check cover the
                // code along with the line.
                return Outcome{OldJsonLineOf(old, r), old.code};
            });
    }
    // AccountStatusReply does the reading on both sides, so this compares the two ways of making
    // the line, not two readings of the reply. The reference takes the payload form from the
    // outcome of the plain run.
    CheckSameRoad(
        reply, [&](const std::string& r) { return Delivered(json, {kLine, r}, AccountStatusReply); },
        [&](const std::string& r) {
            const Outcome old = Delivered(DebugContext(false), {kLine, r}, AccountStatusReply);
            return Outcome{OldJsonLineOf(old, r), old.code};
        });

    CheckDebugFollows(reply, status);
    CheckDebugFollows(reply, info);
    CheckDebugFollows(reply, rating);
    CheckDebugFollows(reply, update);
    // Debug is followed for the unfiltered list only; the filtered ones meet debug mode in the
    // comparison with the earlier road above.
    CheckDebugFollows(reply, [&](const std::string& r, bool debug) { return feedbacks(r, kAllFeedbacks, debug); });
    return 0;
}
