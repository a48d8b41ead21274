/*
 * Repeats a deal lookup until a reply counts as paid or the time set for the wait is up, with a
 * progress line between lookups. DealStatus turns the options into a WaitSpan; without one, or in
 * a dry run, it does a plain status lookup. Otherwise Wait::run sends the request under a time
 * limit, has ReadingState judge the reply and note the state, and pauses until the next lookup is
 * due. Times are taken from the steady clock, so setting the system's clock does not stretch or
 * shorten the wait.
 */
#include "DealWait.h"

#include <algorithm>
#include <cstdint>

#include "CommandCall.h"
#include "DealValues.h"
#include "Deals.h"
#include "OptionNames.h"
#include "ProgramName.h"
#include "Progress.h"
#include "Send.h"
#include "SignalRelay.h"
#include "Terminal.h"
#include "TextWidth.h"
#include "cleanHtml.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr char kStateLabel[] = "State:";
constexpr char kNoStateShown[] = "not paid";
constexpr char kNoReplyState[] = "no response";
// Columns of the state shown at most, whatever the terminal's width.
constexpr std::size_t kMaxStateShown = 40;
constexpr char kCut[] = "...";
const std::string kLinePrefix = std::string(kProgramName) + ": ";
constexpr char kWaitOption[] = "--wait";
constexpr char kEveryOption[] = "--every";
constexpr char kWaitRefusal[] = "invalid wait value: ";
constexpr char kEveryRefusal[] = "invalid interval value: ";

// The carriage return counts as a blank, so a line ended by "\r\n" and split at "\n" reads like
// one ended by "\n" alone.
std::string Trimmed(const std::string& text) {
    const char* const blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

// At most columns of text (TextWidth), then kCut when some was cut.
std::string CutToColumns(const std::string& text, std::size_t columns) {
    // The mark comes on top of columns, so a cut text can take three columns more; WaitLine
    // subtracts them beforehand.
    const std::size_t kept = FittingLength(text, columns);
    return kept < text.size() ? text.substr(0, kept) + kCut : text;
}

// "m:ss", or "h:mm:ss" from an hour on.
std::string ClockText(seconds time) {
    // 75 seconds give "1:15"; 3675 give "1:01:15", the minutes then wrapping at 60 and filled to
    // two digits.
    const long total = static_cast<long>(time.count());
    auto twoDigits = [](long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string minutesSeconds = twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
    if (total >= 3600) return std::to_string(total / 3600) + ":" + minutesSeconds;
    return std::to_string(total / 60) + ":" + twoDigits(total % 60);
}

Outcome PaidReply(const Exchange& exchange) { return StatusReply(exchange, /*checkPaid=*/true); }

// A lookup ends when the wait does: it gets the time left of the wait, or
// --timeout when that is less.
RequestLimit LookupLimit(int timeout, Clock::duration left) {
    // Rounded up and at least 1, so a lookup gets a positive limit even when the wait has run out.
    // With 12.3 seconds left and a timeout of 30 the limit is 13, named after --wait; a timeout of
    // 10 wins and is named itself. A timeout of 0 sets no limit of its own here.
    const long leftSeconds = std::max<long>(1, static_cast<long>(std::chrono::ceil<seconds>(left).count()));
    if (timeout > 0 && timeout <= leftSeconds) return {timeout, kTimeoutOption};
    return {static_cast<int>(leftSeconds), kWaitOption};
}

// One wait from start to end. It holds context and lookup by reference, so both must outlive it.
// Members are initialised in the order of their declaration, so start has to stay ahead of end,
// which is computed from it.
class Wait {
public:
    Wait(const Context& context, const ApiRequest& lookup, const WaitSpan& span)
        : context(context), lookup(lookup), span(span), start(Clock::now()), end(start + span.total) {}

    // Returns the first outcome with code 0, else that of the last reply, even if later requests
    // got none, else that of the last silent request. The time is checked after a lookup, so at
    // least one is sent.
    Outcome run() {
        std::optional<Outcome> answered;  // the last reply's
        Exchange silent;                  // the last request's, when it got none
        for (;;) {
            const Clock::time_point asked = Clock::now();
            Exchange exchange = Exchanged(context, lookup, LookupLimit(context.timeout, end - asked));
            // Reset in every round, so that a request without a reply does not leave the former
            // state on the progress line.
            state = kNoReplyState;
            if (exchange.reply.empty()) {
                silent = std::move(exchange);
            } else {
                answered = Delivered(
                    context, std::move(exchange), [this](const Exchange& e) { return ReadingState(e); },
                    StatusDebugLines);
                if (answered->code == 0) return std::move(*answered);
            }
            if (Clock::now() >= end) break;
            // Counted from the asking, not from the reply: with an interval of 10 seconds and a
            // reply after 4, the pause is 6. A lookup slower than the interval is followed by the
            // next at once. A pause cut short by end still leads to one last lookup, with a limit
            // of one second.
            pauseUntil(std::min(asked + span.every, end));
        }
        if (answered) return std::move(*answered);
        return Delivered(context, std::move(silent), PaidReply, StatusDebugLines);
    }

private:
    const Context& context;
    const ApiRequest& lookup;
    const WaitSpan span;
    const Clock::time_point start, end;
    Progress progress;
    std::string state;

    // The status reply half, which notes the state that the payload names
    // for the progress line: the reply is read once.
    Outcome ReadingState(const Exchange& exchange) {
        Outcome out = PaidReply(exchange);
        // The state is the daemon's text and goes to the terminal in the progress line, so control
        // characters are replaced first.
        state = ForTerminal(StateShown(ShownPayload(out, exchange)));
        return out;
    }

    // The line shows the time once a second meanwhile; a signal ends the
    // run at once, as it would during a request.
    void pauseUntil(Clock::time_point next) {
        SignalRelay relay;
        for (Clock::time_point now = Clock::now(); now < next; now = Clock::now()) {
            // Waited is rounded down and left is rounded up, so the two add up to the whole span:
            // 12.4 seconds into a minute shows 12 and 48.
            const seconds waited = std::chrono::duration_cast<seconds>(now - start);
            const seconds left = std::chrono::ceil<seconds>(end - now);
            progress.show(WaitLine(state, waited, left, Progress::Columns()));
            // Wakes at whole seconds counted from start, not one second from now, so delays do not
            // add up: at 12.4 seconds it sleeps until 13.
            relay.sleepUntil(std::min(next, start + waited + seconds(1)));
            relay.endIfSignalled();
        }
    }
};

}  // namespace

seconds WaitValueOf(const std::string& value, long high, const std::string& refusal) {
    const bool digitsAlone =
        !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Seconds alone are the relative time of that many seconds.
    const std::optional<std::int64_t> span = OffsetSeconds(digitsAlone ? value + "s" : value);
    // The test for no value comes first, as the others read it. Zero is refused too, so a span or
    // an interval lasts at least one second.
    if (!span || *span < 1 || *span > high)
        throw Failure(refusal + value + " (" + kWaitForms + "; at most " + OffsetText(high) + ")");
    return seconds(*span);
}

std::optional<WaitSpan> WaitSpanOf(const CommandCall& call) {
    std::optional<WaitSpan> span;
    if (call.has(kWaitOption)) span = WaitSpan{WaitValueOf(call.value(kWaitOption), kMaxWaitSeconds, kWaitRefusal)};
    // Checked without --wait as well, so a bad interval is refused there too; a good one then has
    // no effect.
    if (call.has(kEveryOption)) {
        const seconds every = WaitValueOf(call.value(kEveryOption), kMaxEverySeconds, kEveryRefusal);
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
        // sizeof counts the closing zero of the label, hence the - 1. A label with nothing after
        // it does not end the search: a later line may still name the state.
        if (line.compare(0, sizeof kStateLabel - 1, kStateLabel) == 0) {
            const std::string state = Trimmed(line.substr(sizeof kStateLabel - 1));
            if (!state.empty()) return CutToColumns(state, kMaxStateShown);
        }
        start = end + 1;
    }
    return kNoStateShown;
}

std::string WaitLine(const std::string& state, seconds waited, seconds left, std::size_t columns) {
    const std::string tail = "; waited " + ClockText(waited) + ", " + ClockText(left) + " left";
    // What the line takes besides the state, with room for the cut mark. At 80 columns, a prefix
    // of 10 and a tail of 30 make 43 and leave 37 for a state that must be cut. When fixed reaches
    // columns, the state gets 0, as the unsigned difference would wrap; the line is then wider
    // than columns.
    const std::size_t fixed = kLinePrefix.size() + tail.size() + sizeof kCut - 1;
    const bool fits = kLinePrefix.size() + TextWidth(state) + tail.size() <= columns;
    return kLinePrefix + (fits ? state : CutToColumns(state, columns > fixed ? columns - fixed : 0)) + tail;
}

Outcome WaitForPayment(const Context& context, const ApiRequest& lookup, const WaitSpan& span) {
    return Wait(context, lookup, span).run();
}

Outcome DealStatus(const CommandCall& call) {
    const std::optional<WaitSpan> span = WaitSpanOf(call);
    // A dry run does not wait, but the wait options have been checked by then, so a bad value
    // fails there too.
    if (span && !call.context.dryRun)
        return WaitForPayment(call.context, DealLookupRequest(call.context.address, call.last()), *span);
    return Deals(call).Status();
}
