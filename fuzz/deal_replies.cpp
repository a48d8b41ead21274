// The reply halves of deal create, deal status and the three deal actions.
#include "Deals.h"
#include "FuzzCheck.h"
#include "OldRoads.h"
#include "ReplyReference.h"

namespace {
// Read by the library, refused for its depth here.
struct TooDeep : json::exception {
    TooDeep() : json::exception(0, "nested too deeply") {}
};
// Shared by all the halves here; it reaches the output only inside the debug block.
const std::string kLine = "curl -s -X POST 127.0.0.1:4999/api/v1/deal/status";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string reply = TextOf(data, size);

    auto create = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x}, CreateReply);
        });
    };
    auto action = [](const std::string& r, bool debug) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x}, ActionReply);
        });
    };
    auto status = [](const std::string& r, bool debug, bool checkPaid) {
        return OnTheRoad(r, [&](const std::string& x) {
            return Delivered(DebugContext(debug), {kLine, x},
                             [&](const Exchange& e) { return StatusReply(e, checkPaid); });
        });
    };

    CheckHalf(
        reply, [&](const std::string& r) { return create(r, false); }, CreateForm);
    CheckHalf(
        reply, [&](const std::string& r) { return action(r, false); }, ActionForm);
    for (bool checkPaid : {false, true})
        CheckHalf(
            reply, [&](const std::string& r) { return status(r, false, checkPaid); },
            [&](const std::string& r) { return DealStatusForm(r, checkPaid); });

    // With --json, the line made as it is written and the exit code: the
    // code as the text's, the line as the earlier road held it whole.
    for (bool checkPaid : {false, true}) {
        Context json = DebugContext(false);
        json.json = true;
        auto line = [&](const std::string& r) {
            return Delivered(json, {kLine, r}, [&](const Exchange& e) { return StatusReply(e, checkPaid); });
        };
        auto reference = [&](const std::string& r) {
            const Outcome text = DealStatusForm(r, checkPaid);
            if (NestsTooDeeply(r)) throw TooDeep();
            return Outcome{OldReplyJsonLine(r, PayloadForm::kDecoded), text.code};
        };
        if (!reply.empty()) CheckHalf(reply, line, reference);
    }

    CheckDebugFollows(reply, create);
    CheckDebugFollows(reply, action);
    CheckDebugFollows(reply, [&](const std::string& r, bool debug) { return status(r, debug, true); });
    return 0;
}
