#pragma once
#include <cstddef>
#include <string>

#include "ChildExit.h"
#include "Deadline.h"
#include "ReplyFollower.h"

// The most a reply may hold.
constexpr std::size_t kMaxReply = std::size_t{64} << 20;

enum class ReadEnd {
    kComplete,  // curl closed its output or ended; all it wrote is read
    kTimedOut,  // the deadline passed while curl still ran
    kTooLarge,  // more than kMaxReply bytes came
};

// Reads what curl writes to the pipe (its read end non-blocking) into reply,
// until curl closes it or ends, the deadline passes, or the reply grows past
// kMaxReply. Once curl has ended, what the pipe holds is read and the wait is
// over, even while another process holds the pipe open. At the deadline,
// what is readable is taken and curl's end checked once more first. A
// follower, if any, is told of each read.
ReadEnd ReadReply(int fd, const ChildExit& curl, Deadline& deadline, std::string& reply,
                  ReplyFollower* follower = nullptr);
