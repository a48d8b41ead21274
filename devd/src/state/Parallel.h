// Work split over the machine's cores: reading and writing a snapshot of
// 100,000 deals is parsing and printing some 30 MB of JSON.
#pragma once
#include <cstddef>
#include <functional>

namespace devd {

// Calls work(chunk, begin, end) for consecutive ranges of [0, n), each on a
// thread of its own (the first on the caller's); returns the number of chunks.
size_t ForChunks(size_t n, size_t chunks, const std::function<void(size_t, size_t, size_t)>& work);
// The number of chunks worth making of `n` items.
size_t ChunksFor(size_t n);

}  // namespace devd
