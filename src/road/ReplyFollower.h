#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ArrivingText.h"

// A reply of this size is read beside its coming on a thread of its own;
// a smaller one is read once it has come, as the thread would cost more
// than it saves.
constexpr std::size_t kFollowFrom = std::size_t{1} << 20;

// A reading of a reply that may go on while the reply comes (a head start:
// what it could not finish, the command does again from the whole reply).
using FollowReply = std::function<void(ArrivingText& text)>;

// Runs a FollowReply on its own thread, with every signal blocked there, fed
// with the reply as it is read.
class ReplyFollower {
public:
    // from: the size of reply worth the thread.
    explicit ReplyFollower(FollowReply follow, std::size_t from = kFollowFrom)
        : follow_(std::move(follow)), from_(from) {}
    // Gives the reading up if it still runs, and waits for its end.
    ~ReplyFollower();
    ReplyFollower(const ReplyFollower&) = delete;
    ReplyFollower& operator=(const ReplyFollower&) = delete;

    // The reply holds more now; the thread starts once it is large. Its room
    // must not move from then on.
    void grew(const std::string& reply);
    // No more comes (whole: all of the reply came); waits for the reading's end.
    void end(bool whole);

private:
    FollowReply follow_;
    const std::size_t from_;
    std::unique_ptr<ArrivingText> text_;
    std::thread thread_;
};
