/*
 * Asks for a deal's status again and again until it is paid or the time is up, redrawing a
 * progress line in between. WaitForPayment runs one Wait: each round sends the lookup, has the
 * reply turned into an outcome, and pauses until the next round is due. The member state carries
 * what the last reply said from ReadingState to the line that pauseUntil draws. The outcome
 * returned is the paid one, else the last reply's, else that of a request without a reply.
 */
#include "DealWait.h"

#include "CommandCall.h"
#include "Deals.h"
#include "OptionChecks.h"
#include "Progress.h"
#include "Send.h"
#include "SignalRelay.h"
#include "Utf8.h"
#include "cleanHtml.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr char kStateLabel[] = "State:";
constexpr char kNoStateShown[] = "not paid";
constexpr char kNoReplyState[] = "no response";
// Characters of the state shown; the line must not wrap, or it could not be
// rewritten in place.
constexpr std::size_t kMaxStateShown = 40;
constexpr char kCut[] = "...";

std::string Trimmed(const std::string& text) {
    const char* const blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

// At most kMaxStateShown characters; a byte that is not UTF-8 counts as one.
std::string Shortened(const std::string& text) {
    // pos counts bytes and shown counts characters, so the cut never falls inside a sequence that
    // Utf8SequenceLength recognises. The minimum step of one keeps the loop moving where it
    // reports zero.
    std::size_t pos = 0;
    for (std::size_t shown = 0; pos < text.size() && shown < kMaxStateShown; ++shown)
        pos += std::max<std::size_t>(1, Utf8SequenceLength(text, pos));
    return pos < text.size() ? text.substr(0, pos) + kCut : text;
}

// "m:ss", or "h:mm:ss" from an hour on.
std::string ClockText(seconds time) {
    const long total = static_cast<long>(time.count());
    auto twoDigits = [](long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    // Minutes are taken modulo 60 for the hour form only: 3725 seconds give "1:02:05", 65 seconds
    // give "1:05".
    const std::string minutesSeconds = twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
    if (total >= 3600) return std::to_string(total / 3600) + ":" + minutesSeconds;
    return std::to_string(total / 60) + ":" + twoDigits(total % 60);
}

// run() takes code 0 to mean paid, so the check has to be on for every reply of the wait.
Outcome PaidReply(const Exchange& exchange) { return StatusReply(exchange, /*checkPaid=*/true); }

class Wait {
public:
    Wait(const Context& context, const ApiRequest& lookup, const WaitSpan& span)
        : context(context), lookup(lookup), span(span), start(Clock::now()), end(start + span.total) {}

    Outcome run() {
        std::optional<Outcome> answered;  // the last reply's
        Exchange silent;                  // the last request's, when it got none
        for (;;) {
            // Taken before the request, so its duration counts toward the interval: with 10
            // seconds between rounds and a request of 3, the pause is 7. A request longer than the
            // interval is followed by the next one at once.
            const Clock::time_point asked = Clock::now();
            Exchange exchange = Exchanged(context, lookup);
            // Reset before the reply is handled; ReadingState replaces it once a status has been
            // read, so an old state is not shown after a round without a reply.
            state = kNoReplyState;
            if (exchange.reply.empty()) {
                silent = std::move(exchange);
            } else {
                answered = Delivered(
                    context, std::move(exchange), [this](const Exchange& e) { return ReadingState(e); },
                    StatusDebugLines);
                if (answered->code == 0) return std::move(*answered);
            }
            // Tested after the request, so at least one lookup is sent however short the span. The
            // pause is cut at end, which gives a last lookup there: a span of 25 seconds with
            // rounds of 10 asks at about 0, 10, 20 and 25.
            if (Clock::now() >= end) break;
            pauseUntil(std::min(asked + span.every, end));
        }
        // A reply from an earlier round is preferred to a later silence; silent is delivered only
        // when no round got a reply.
        if (answered) return std::move(*answered);
        return Delivered(context, std::move(silent), PaidReply, StatusDebugLines);
    }

private:
    // Both references are kept for the whole wait, so the caller's objects must outlive it.
    const Context& context;
    const ApiRequest& lookup;
    const WaitSpan span;
    // start has to be declared before end: members are initialised in declaration order, and end
    // is computed from start.
    const Clock::time_point start, end;
    Progress progress;
    std::string state;

    // The status reply half, which notes the state that the payload names
    // for the progress line: the reply is read once.
    Outcome ReadingState(const Exchange& exchange) {
        Outcome out = PaidReply(exchange);
        // Relies on PaidReply having filled both debug and its payload, which are read here
        // without a test.
        state = StateShown(*out.debug->payload);
        return out;
    }

    // The line shows the time once a second meanwhile; a signal ends the
    // run at once, as it would during a request.
    void pauseUntil(Clock::time_point next) {
        SignalRelay relay;
        for (Clock::time_point now = Clock::now(); now < next; now = Clock::now()) {
            const seconds waited = std::chrono::duration_cast<seconds>(now - start);
            // Waited is rounded down and left is rounded up, so the two add up to the whole span:
            // 2.4 seconds into 60, the line shows 0:02 and 0:58.
            const seconds left = std::chrono::ceil<seconds>(end - now);
            progress.show(WaitLine(state, waited, left));
            // Wakes on whole seconds counted from start, not one second after the last drawing, so
            // delays do not add up; the minimum keeps the sleep from running past the next round.
            relay.sleepUntil(std::min(next, start + waited + seconds(1)));
            relay.endIfSignalled();
        }
    }
};

}  // namespace

std::optional<WaitSpan> WaitSpanOf(const CommandCall& call) {
    std::optional<WaitSpan> span;
    if (call.has("--wait"))
        span = WaitSpan{seconds(SecondsOf(call.value("--wait"), 1, kMaxWaitSeconds, "invalid wait value: "))};
    if (call.has("--every")) {
        // The value is checked even without --wait, but then there is no span to put it in and the
        // result stays empty.
        const seconds every(SecondsOf(call.value("--every"), 1, kMaxEverySeconds, "invalid interval value: "));
        if (span) span->every = every;
    }
    return span;
}

std::string StateShown(const std::string& decoded) {
    const std::string text = cleanup_html(decoded);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        if (line.compare(0, sizeof kStateLabel - 1, kStateLabel) == 0) {
            const std::string state = Trimmed(line.substr(sizeof kStateLabel - 1));
            // A label with nothing after it does not end the search; a later line may still name
            // the state.
            if (!state.empty()) return Shortened(state);
        }
        start = end + 1;
    }
    return kNoStateShown;
}

std::string WaitLine(const std::string& state, seconds waited, seconds left) {
    return "velk-cli: " + state + "; waited " + ClockText(waited) + ", " + ClockText(left) + " left";
}

Outcome WaitForPayment(const Context& context, const ApiRequest& lookup, const WaitSpan& span) {
    return Wait(context, lookup, span).run();
}
