// The feedback list read as it comes, on the thread that follows the reply,
// against its reading once it has come: the records as read, in parts of
// sizes the reply's own size picks, and what each mode prints, also when
// the reading is given up half way (its tally is then never taken).
#include "AccountStatus.h"
#include "FuzzCheck.h"
#include "InParts.h"

namespace {
const std::string kLine = "curl -s 127.0.0.1:4999/api/v1/deal/feedback/list";
const RecordMembers kNames{{"statustext", "deal", "date", "comments"}, 2};

// One way of reading the list as it comes. Each is a thread: the filters
// that show all and some, and one reading given up, keep the target quick.
struct Followed {
    int fb;
    bool json;
    bool whole;
};
const Followed kFollowed[] = {
    {kAllFeedbacks, false, true}, {kAllFeedbacks, false, false},     {kAllFeedbacks, true, true},
    {kNegativeFeedbacks, false, true}, {kNegativeFeedbacks, true, true},
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string reply = TextOf(data, size);
    if (reply.empty()) return 0;  // nothing comes, so no reading follows it
    const std::vector<std::size_t> parts{1 + size % 7, 1 + size % 61, 1 + size % 5, 16 + size % 97};

    std::string arriving;
    FollowedInParts(
        reply,
        [&](ArrivingText& text) {
            arriving = RecordLog([&](const EachRecord& each) { return ForEachArrivingRecord(text, kNames, each); });
        },
        parts);
    FUZZ_REQUIRE(arriving == RecordLog([&](const EachRecord& each) { return ForEachRecord(reply, kNames, each); }));

    Context json = DebugContext(false);
    json.json = true;
    for (const Followed& f : kFollowed) {
        const Context context = f.json ? json : DebugContext(false);
        CheckSameRoad(
            reply,
            [&](const std::string& r) {
                FollowedFeedbacks followed(f.fb, !f.json);
                const std::string came =
                    FollowedInParts(r, [&](ArrivingText& text) { followed.follow(text); }, parts, f.whole);
                return Delivered(context, {kLine, f.whole ? came : r},
                                 [&](const Exchange& e) { return AccountFeedbacksReply(e, f.fb, &followed); });
            },
            [&](const std::string& r) {
                return Delivered(context, {kLine, r}, [&](const Exchange& e) { return AccountFeedbacksReply(e, f.fb); });
            });
    }
    return 0;
}
