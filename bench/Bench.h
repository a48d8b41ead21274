#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// Input sizes from 1 KB to 16 MB; 1 MB and 16 MB side by side show whether
// the cost per byte stays flat.
inline void Sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t bytes : {1 << 10, 1 << 16, 1 << 20, 1 << 24}) b->Arg(bytes);
}

inline std::size_t Size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// Reports the input's bytes per second.
inline void Throughput(benchmark::State& state, const std::string& input) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}
