/*
 * Takes an flock on a file beside the state file and keeps its descriptor open in the object, so
 * the lock lasts as long as the StateLock does. Take either stores a locked descriptor holding
 * this process's pid or closes it and returns a text. On a refusal, PidIn reads the owner's pid
 * for the message.
 */
#include "StateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "Files.h"

namespace devd {

namespace {

// The owner writes its pid right after it has the lock; a refusal that
// comes in between waits this long for it.
constexpr auto kPidWait = std::chrono::milliseconds(200);

std::string PidIn(int fd) {
    const auto end = std::chrono::steady_clock::now() + kPidWait;
    for (;;) {
        std::string text;
        if (::lseek(fd, 0, SEEK_SET) == 0) ReadAll(fd, text);
        // "4711\n" gives 4 and so "4711". An empty file is tried again until the time is up.
        const size_t digits = text.find_first_not_of("0123456789");
        if (digits != 0 && !text.empty()) return text.substr(0, digits);
        if (std::chrono::steady_clock::now() >= end) return "unknown";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

StateLock::~StateLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string StateLock::Take(const std::string& path, const std::string& shownAs) {
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return shownAs + ": cannot open its lock file " + lockPath + ": " + ErrnoText(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because PidIn and close can change errno.
        const int err = errno;
        const std::string pid = err == EWOULDBLOCK ? PidIn(fd) : "";
        ::close(fd);
        if (err == EWOULDBLOCK) return shownAs + " is in use by another velk-devd (pid " + pid + ")";
        return shownAs + ": cannot lock " + lockPath + ": " + ErrnoText(err);
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Done only with the lock held, since truncating earlier would erase the pid of the running
    // owner.
    const std::string error = ::ftruncate(fd, 0) != 0 ? ErrnoText(errno) : WriteAt(fd, pid, 0);
    if (!error.empty()) {
        ::close(fd);
        return shownAs + ": cannot write its lock file " + lockPath + ": " + error;
    }
    fd_ = fd;
    return "";
}

}  // namespace devd
