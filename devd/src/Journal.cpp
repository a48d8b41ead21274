#include "Journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Files.h"
#include "Log.h"
#include "StateLock.h"

namespace devd {

Journal::~Journal() {
    Close();
    for (int fd : linkedFds_) ::close(fd);
}

// Once the new file is renamed over the state file, the old one has a name
// left only if a hard link was made to it while the daemon ran: its
// descriptor, and so its lock, is then kept for the daemon's life, so that
// no second daemon takes those deals by the other name.
void Journal::KeepIfLinked() {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_nlink == 0) return;  // renamed over: no name left
    linkedFds_.push_back(fd_);
    fd_ = -1;
}

void Journal::Close() {
    CloseSyncs();
    CloseFile();
}

void Journal::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Journal::CloseSyncs() {
    for (int fd : syncFds_) ::close(fd);
    syncFds_.clear();
}

// Each slot opens the journal anew through /proc, which needs no name that
// another could have replaced; where it cannot, every sync goes through fd_.
void Journal::ResetSyncs() {
    CloseSyncs();
    if (fd_ < 0) return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int i = 0; i < kSyncsInFlight; ++i) {
        const int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        syncFds_.push_back(fd);
    }
}

std::string Journal::Append(const std::string& text, long long offset) {
    if (fd_ < 0) return "cannot append: the state file is not open";
    const std::string error = WriteAt(fd_, text, offset);
    if (error.empty()) return "";
    if (::ftruncate(fd_, offset) != 0) CloseFile();  // the slots, which syncs may be using, stay until Fail
    return "cannot append: " + error;
}

std::string Journal::Sync(int slot) {
    const int fd = (size_t)slot < syncFds_.size() ? syncFds_[slot] : fd_;
    if (fd < 0) return "cannot sync: the state file is not open";
    return ::fdatasync(fd) == 0 ? "" : "cannot sync: " + ErrnoText(errno);
}

std::string Journal::Cut(long long size) {
    if (fd_ >= 0 && ::ftruncate(fd_, size) == 0) return "";
    // Read before Close, which could overwrite errno.
    const std::string error = fd_ < 0 ? "not open" : ErrnoText(errno);
    Close();
    return "cannot cut the state file back to its last saved record: " + error;
}

void Journal::Adopt(int fd) {
    Close();
    fd_ = fd;
    ResetSyncs();
}

std::string Journal::Reopen(long long size) {
    if (fd_ < 0) return "cannot open for writing: there is no state file";
    if ((::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY) return "cannot open for writing: " + ErrnoText(EACCES);
    if (::ftruncate(fd_, size) != 0) return "cannot cut to its last whole record: " + ErrnoText(errno);
    return "";
}

std::string Journal::Prepare(const std::vector<std::string>& text, Replacement& next) const {
    next.fd = CreateTemp(path_);
    if (next.fd < 0) return "cannot create a new snapshot: " + ErrnoText(errno);
    std::string error = LockStateFile(next.fd) ? "" : "cannot lock: " + ErrnoText(errno);
    next.size = 0;
    for (size_t i = 0; i < text.size() && error.empty(); next.size += (long long)text[i++].size())
        error = WriteAt(next.fd, text[i], next.size);
    if (error.empty() && ::fdatasync(next.fd) != 0) error = ErrnoText(errno);
    if (!error.empty()) {
        Discard(next);
        return "cannot write a new snapshot: " + error;
    }
    return "";
}

std::string Journal::Install(Replacement& next, long long from, long long to) {
    std::string error;
    if (from < to) {
        std::string tail((size_t)(to - from), '\0');
        const ssize_t n = ::pread(fd_, tail.data(), tail.size(), from);
        error = n == (ssize_t)tail.size() ? WriteAt(next.fd, tail, next.size) : n < 0 ? ErrnoText(errno) : "short read";
        if (error.empty() && ::fdatasync(next.fd) != 0) error = ErrnoText(errno);
        if (!error.empty()) error = "cannot copy the newest records into the new snapshot: " + error;
        next.size += (long long)tail.size();
    }
    if (error.empty() && std::rename(TempNameFor(path_).c_str(), path_.c_str()) != 0)
        error = "cannot rename the new snapshot into place: " + ErrnoText(errno);
    if (!error.empty()) {
        Discard(next);
        return error;
    }
    SyncFolderOf(path_);
    KeepIfLinked();
    Close();
    fd_ = next.fd;
    next.fd = -1;
    ResetSyncs();
    return "";
}

void Journal::Discard(Replacement& next) const {
    if (next.fd < 0) return;
    ::close(next.fd);
    ::unlink(TempNameFor(path_).c_str());
    next.fd = -1;
}

void Journal::RemoveStaleTemps() const {
    const std::string folder = FolderOf(path_);
    const size_t slash = path_.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path_ : path_.substr(slash + 1)) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // For "deals.json", "deals.json.tmp.4312" is removed and "deals.json.tmp.old" stays.
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        const std::string stale = folder + "/" + name;
        if (::unlink(stale.c_str()) == 0) Log("velk-devd: removed " + stale + ", left by an interrupted save");
    }
    ::closedir(dir);
}

}  // namespace devd
