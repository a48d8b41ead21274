#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

// A text that one thread writes while another reads it: the writer says how
// much of it has come, and at last that no more will; the reader waits for
// more. The bytes that have come are never written again and their room
// never moves, so the reader reads them with no lock.
class ArrivingText {
public:
    explicit ArrivingText(const char* data) : data_(data) {}

    // The writer's side: the text now holds size bytes.
    void grew(std::size_t size);
    // No more will come: whole when all the text has come, not when its
    // reading was given up and what came is not the text.
    void ended(bool whole);

    // The reader's side: waits until more than size bytes have come, or no
    // more will, and returns how many have.
    std::size_t beyond(std::size_t size);
    const char* data() const { return data_; }
    // Waits until no more will come; then the text's size when all of it
    // came, nothing when its reading was given up.
    std::optional<std::size_t> awaitEnd();

private:
    const char* const data_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::size_t size_ = 0;
    bool ended_ = false;
    bool whole_ = false;
    bool waiting_ = false;
};
