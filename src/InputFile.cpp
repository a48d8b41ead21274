/*
 * Reads a named file or standard input whole into a string, up to a size limit, and turns a system
 * error into a Failure that names the file.
 */
#include "InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Outcome.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 16;

Failure Unreadable(const std::string& name, int error) {
    return Failure("cannot read " + name + ": " + std::strerror(error));
}

// 0, or the errno that ended the reading.
int ReadAll(int fd, std::string& text) {
    for (;;) {
        const std::size_t used = text.size();
        // Exactly 1048576 bytes still pass, as the next read finds the end; one byte more is
        // refused.
        if (used > kMaxInputFileBytes) return EFBIG;
        text.resize(used + kReadChunk);
        const ssize_t got = read(fd, &text[used], kReadChunk);
        text.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
    }
}

}  // namespace

std::string ReadInputFile(const std::string& name) {
    const bool standardInput = name == kStandardInput;
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Unreadable(name, errno);
    std::string text;
    const int error = ReadAll(fd, text);
    // Closed before the throw below, so a failed read leaks no descriptor; standard input stays
    // open.
    if (!standardInput) close(fd);
    if (error) throw Unreadable(name, error);
    return text;
}
