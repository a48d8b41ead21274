#include "ReplyReader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Large reads: a reply of megabytes costs a few hundred system calls.
constexpr std::size_t kReadChunk = 1 << 16;
// How often curl's end is checked where the kernel gives no descriptor for it.
constexpr int kExitCheckMs = 50;

enum class Drained { kOpen, kClosed, kTooLarge };

// Room for the largest reply, taken once a reply outgrows its first read: the
// pages are only touched as the reply fills them, and the text is never
// copied as it grows, nor moved (a follower reads it as it comes). A small
// reply never asks for it.
void MakeRoom(std::string& reply) {
    if (reply.capacity() < reply.size() + kReadChunk) reply.reserve(kMaxReply + kReadChunk);
}

// Reads what the pipe holds now.
Drained ReadAvailable(int fd, std::string& reply, ReplyFollower* follower) {
    for (;;) {
        const std::size_t used = reply.size();
        if (used > kMaxReply) return Drained::kTooLarge;
        if (used > 0) MakeRoom(reply);
        reply.resize(used + kReadChunk);
        const ssize_t got = read(fd, &reply[used], kReadChunk);
        reply.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got > 0) {
            if (follower) follower->grew(reply);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && errno == EAGAIN ? Drained::kOpen : Drained::kClosed;
    }
}

ReadEnd Finished(Drained drained) { return drained == Drained::kTooLarge ? ReadEnd::kTooLarge : ReadEnd::kComplete; }

}  // namespace

ReadEnd ReadReply(int fd, const ChildExit& curl, Deadline& deadline, std::string& reply, ReplyFollower* follower) {
    pollfd watched[2] = {{fd, POLLIN, 0}, {curl.fd(), POLLIN, 0}};
    const nfds_t count = curl.fd() >= 0 ? 2 : 1;
    for (;;) {
        watched[1].revents = 0;
        const int polled = poll(watched, count, deadline.pollTimeout(count == 2 ? -1 : kExitCheckMs));
        // Known before the pipe is read: whatever curl wrote is in it by then.
        const bool ended = (polled > 0 && watched[1].revents != 0) || (count == 1 && curl.ended());
        const Drained drained = ReadAvailable(fd, reply, follower);
        if (drained != Drained::kOpen || ended) return Finished(drained);
        if (!deadline.passed()) continue;
        if (!curl.ended()) return ReadEnd::kTimedOut;
        return Finished(ReadAvailable(fd, reply, follower));
    }
}
