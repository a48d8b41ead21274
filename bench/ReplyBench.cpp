// The reply-to-output halves of whole commands, from the text curl returned
// to what is printed or sent next; figures are bytes of reply per second.
#include "AccountStatus.h"
#include "Bench.h"
#include "Deals.h"
#include "Send.h"
#include "Inputs.h"
#include "Send.h"

namespace {

const std::string kCommandLine = "curl -s 127.0.0.1:4999/api/v1/account/status?address=X";

void StatusReply(benchmark::State& state) {
    const std::string reply = StatusEnvelope(Size(state));
    for (auto _ : state) benchmark::DoNotOptimize(Delivered(Context{}, {kCommandLine, reply}, AccountStatusReply));
    Throughput(state, reply);
}

void FeedbacksReply(benchmark::State& state) {
    const std::string reply = FeedbackList(Size(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(Delivered(Context{}, {kCommandLine, reply},
                                           [&](const Exchange& e) { return AccountFeedbacksReply(e, kAllFeedbacks); }));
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
BENCHMARK(FeedbacksReply)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleteBody)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
