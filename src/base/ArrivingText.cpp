#include "ArrivingText.h"

void ArrivingText::grew(std::size_t size) {
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        size_ = size;
        wake = waiting_;
    }
    if (wake) more_.notify_one();
}

void ArrivingText::ended(bool whole) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        whole_ = whole;
    }
    more_.notify_one();
}

std::size_t ArrivingText::beyond(std::size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = true;
    more_.wait(lock, [&] { return size_ > size || ended_; });
    waiting_ = false;
    return size_;
}

std::optional<std::size_t> ArrivingText::awaitEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = true;
    more_.wait(lock, [&] { return ended_; });
    waiting_ = false;
    if (!whole_) return std::nullopt;
    return size_;
}
