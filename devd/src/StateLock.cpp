#include "StateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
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

// The holder of the flock on the file of `fd`, as the kernel lists the
// locks: "1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF".
std::string LockHolderOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "unknown";
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  (unsigned long long)st.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        char type[16] = "", pid[16] = "", file[64] = "";
        if (std::sscanf(line.c_str(), "%*s %15s %*s %*s %15s %63s", type, pid, file) == 3 &&
            std::string(type) == "FLOCK" && std::string(file) == wanted)
            return pid;
    }
    return "unknown";
}

std::string InUse(const std::string& shownAs, const std::string& pid) {
    return shownAs + " is in use by another velk-devd (pid " + pid + ")";
}

// A compaction renames a new file over the state file, and a lock goes
// with the inode: a second name made before the start would keep the old
// file, unlocked, for a second daemon. So the start takes a file of one name.
std::string OneName(int fd, const std::string& shownAs) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return shownAs + ": cannot read its status: " + ErrnoText(errno);
    if (st.st_nlink <= 1) return "";
    return shownAs + " has " + std::to_string(st.st_nlink) +
           " names (hard links); one velk-devd per file: remove the other names";
}

}  // namespace

bool LockStateFile(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

StateLock::~StateLock() {
    if (fd_ >= 0) ::close(fd_);
    if (fileFd_ >= 0) ::close(fileFd_);
}

int StateLock::ReleaseFile() {
    const int fd = fileFd_;
    fileFd_ = -1;
    return fd;
}

std::string StateLock::Take(const std::string& path, const std::string& shownAs) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        int fd = -1;
        return shownAs + ": " + OpenRegular(path, fd);  // which refuses it, and says why
    }
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return shownAs + ": cannot open its lock file " + lockPath + ": " + ErrnoText(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        const std::string pid = err == EWOULDBLOCK ? PidIn(fd) : "";
        ::close(fd);
        if (err == EWOULDBLOCK) return InUse(shownAs, pid);
        return shownAs + ": cannot lock " + lockPath + ": " + ErrnoText(err);
    }
    fd_ = fd;
    const std::string pid = std::to_string(getpid()) + "\n";
    if (std::string error = ::ftruncate(fd, 0) != 0 ? ErrnoText(errno) : WriteAt(fd, pid, 0); !error.empty())
        return shownAs + ": cannot write its lock file " + lockPath + ": " + error;
    if (std::string error = OpenRegular(path, fileFd_); !error.empty()) return shownAs + ": " + error;
    if (fileFd_ >= 0 && !LockStateFile(fileFd_)) {
        if (errno == EWOULDBLOCK) return InUse(shownAs, LockHolderOf(fileFd_));
        return shownAs + ": cannot lock it: " + ErrnoText(errno);
    }
    return fileFd_ >= 0 ? OneName(fileFd_, shownAs) : "";
}

}  // namespace devd
