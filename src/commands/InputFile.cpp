#include "InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "OptionNames.h"
#include "Failure.h"
#include "ReplyReader.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
// What ReadAll gives when the time was up; no errno has this value.
constexpr int kTimedOut = -1;

Failure Unreadable(const std::string& name, const std::string& why) { return Failure("cannot read " + name + ": " + why); }

// Waits for what fd gives next: 0 when there is some (or its end), else
// kTimedOut or an errno.
int AwaitData(int fd, Deadline& deadline) {
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, deadline.pollTimeout(-1));
        if (ready > 0) return 0;
        if (ready < 0 && errno != EINTR) return errno;
        if (ready == 0 && deadline.passed()) return kTimedOut;
    }
}

// 0, or what ended the reading: an errno or kTimedOut. The descriptor may
// be non-blocking: a FIFO is opened so, not to wait for a writer in open.
int ReadAll(int fd, Deadline& deadline, std::string& text) {
    for (;;) {
        const std::size_t used = text.size();
        if (used > kMaxInputFileBytes) return EFBIG;
        if (const int waited = AwaitData(fd, deadline)) return waited;
        text.resize(used + kReadChunk);
        const ssize_t got = read(fd, &text[used], kReadChunk);
        text.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
    }
}

}  // namespace

std::string ReadInputFile(const std::string& name, int timeoutSeconds) {
    const bool standardInput = name == kStandardInput;
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Unreadable(name, std::strerror(errno));
    Deadline deadline(timeoutSeconds);
    std::string text;
    const int error = ReadAll(fd, deadline, text);
    if (!standardInput) close(fd);
    if (error == kTimedOut)
        throw Unreadable(name, "no data within " + std::to_string(timeoutSeconds) + " s (" + kTimeoutOption + ")");
    if (error) throw Unreadable(name, std::strerror(error));
    return text;
}
