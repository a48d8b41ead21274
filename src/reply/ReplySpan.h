#pragma once
#include <cstddef>

// A stretch of the reply, by its places.
struct ReplySpan {
    std::size_t from = 0, to = 0;
};
