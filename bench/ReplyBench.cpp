// The reply-to-output halves of whole commands, from the text curl returned
// to what is printed or sent next (a text made as it is written made too,
// and counted); figures are bytes of reply per second.
#include "AccountStatus.h"
#include "Bench.h"
#include "Deals.h"
#include "Inputs.h"
#include "Send.h"

namespace {

const std::string kCommandLine = "curl -s 127.0.0.1:4999/api/v1/account/status?address=X";

// What a run prints of the outcome, made and counted, not kept.
std::size_t PrintedBytes(const Outcome& out) {
    std::size_t bytes = out.text.size();
    const auto count = [&](std::string_view part) { bytes += part.size(); };
    ForEachPrinted(out.preface, out.reply, out.text, count);
    ForEachPrinted(out.tail, out.reply, out.text, count);
    return bytes;
}

Context JsonRun() {
    Context context;
    context.json = true;
    return context;
}

void StatusReply(benchmark::State& state) {
    const std::string reply = StatusEnvelope(Size(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintedBytes(Delivered(Context{}, {kCommandLine, reply}, AccountStatusReply)));
    Throughput(state, reply);
}

void StatusLine(benchmark::State& state) {
    const std::string reply = StatusEnvelope(Size(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintedBytes(Delivered(JsonRun(), {kCommandLine, reply}, AccountStatusReply)));
    Throughput(state, reply);
}

void FeedbacksReply(benchmark::State& state) {
    const std::string reply = FeedbackList(Size(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintedBytes(Delivered(
            Context{}, {kCommandLine, reply}, [&](const Exchange& e) { return AccountFeedbacksReply(e, kAllFeedbacks); })));
    Throughput(state, reply);
}

void FeedbacksLine(benchmark::State& state) {
    const std::string reply = FeedbackList(Size(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintedBytes(Delivered(JsonRun(), {kCommandLine, reply}, [&](const Exchange& e) {
            return AccountFeedbacksReply(e, kNegativeFeedbacks);
        })));
    Throughput(state, reply);
}

// deal complete between its two requests: the lookup reply in, the
// completion request with its body out.
void CompleteBody(benchmark::State& state) {
    const std::string reply = DealLookupReply(Size(state));
    for (auto _ : state) benchmark::DoNotOptimize(CompleteRequest("127.0.0.1:4999", DealRecord(reply, false), 50));
    Throughput(state, reply);
}

}  // namespace

BENCHMARK(StatusReply)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(StatusLine)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(FeedbacksReply)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FeedbacksLine)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteBody)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
