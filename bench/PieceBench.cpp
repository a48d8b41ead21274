// The helpers a reply passes through, at sizes from 1 KB to 16 MB; figures
// are bytes of input per second.
#include "Bench.h"
#include "Inputs.h"
#include "base64.h"
#include "cleanHtml.h"
#include "urlEncode.h"

namespace {

template <typename Piece>
void Run(benchmark::State& state, const std::string& input, Piece piece) {
    for (auto _ : state) benchmark::DoNotOptimize(piece(input));
    Throughput(state, input);
}

void Base64Decode(benchmark::State& state) {
    Run(state, Base64Text(Size(state) / 4 * 3), [](const std::string& text) { return base64_decode(text); });
}
void CleanupPlain(benchmark::State& state) { Run(state, "<pre>" + PlainText(Size(state)) + "</pre>", cleanup_html); }
void CleanupDense(benchmark::State& state) { Run(state, DenseMarkup(Size(state)), cleanup_html); }
void UrlEncode(benchmark::State& state) { Run(state, MixedBytes(Size(state)), url_encode); }

}  // namespace

BENCHMARK(Base64Decode)->Apply(Sizes);
BENCHMARK(CleanupPlain)->Apply(Sizes);
BENCHMARK(CleanupDense)->Apply(Sizes);
BENCHMARK(UrlEncode)->Apply(Sizes);
