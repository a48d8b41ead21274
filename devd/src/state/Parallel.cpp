#include "Parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace devd {

namespace {

constexpr size_t kMaxChunks = 8;
constexpr size_t kMinPerChunk = 2000;  // fewer are not worth a thread

}  // namespace

size_t ChunksFor(size_t n) {
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::clamp<size_t>(n / kMinPerChunk, 1, std::min(cores, kMaxChunks));
}

size_t ForChunks(size_t n, size_t chunks, const std::function<void(size_t, size_t, size_t)>& work) {
    chunks = std::max<size_t>(chunks, 1);
    std::vector<std::thread> threads;
    for (size_t c = 1; c < chunks; ++c) threads.emplace_back(work, c, n * c / chunks, n * (c + 1) / chunks);
    work(0, 0, n / chunks);
    for (std::thread& t : threads) t.join();
    return chunks;
}

}  // namespace devd
