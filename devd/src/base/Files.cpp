/*
 * POSIX file helpers that mostly report failure as a text, with an empty one for success.
 * ReplaceFile writes a temporary file from CreateTemp and renames it into place, while KeepNew
 * creates a numbered file and syncs it. Descriptors returned by CreateTemp and OpenRegular are the
 * caller's to close; the other functions here close what they open.
 */
#include "Files.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace devd {

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one path

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ErrnoText(int err) { return std::strerror(err); }

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The same path gives the same name throughout a process, which lets ReplaceFile work the name out
// again for its rename and unlink.
std::string TempNameFor(const std::string& path) { return path + ".tmp." + std::to_string(getpid()); }

int CreateTemp(const std::string& path) {
    const std::string tmp = TempNameFor(path);
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), kFlags, 0600);
    // O_EXCL fails on whatever has the name, a dangling symlink included. unlink removes the name
    // itself and not a link's target. There is one retry; if that fails too, the caller gets -1.
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0600);
    return fd;
}

std::string WriteAt(int fd, const std::string& text, long long offset) {
    size_t done = 0;
    while (done < text.size()) {
        // pwrite may take just a part, so the loop goes on from `done`. It leaves the descriptor's
        // own offset where it was.
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, offset + (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as an error, since retrying it could loop forever.
        if (n <= 0) return n < 0 ? ErrnoText(errno) : "nothing written";
        done += (size_t)n;
    }
    return "";
}

std::string ReadAll(int fd, std::string& text) {
    struct stat st {};
    // The size is just a hint for the reservation; the loop reads until end of file, whatever
    // fstat said.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(text.size() + (size_t)st.st_size);
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrnoText(errno);
        if (n == 0) return "";
        text.append(buf, (size_t)n);
    }
}

// A rename changes the folder's entry, which syncing the file does not cover. This is best effort:
// the caller is not told of a failure.
void SyncFolderOf(const std::string& path) {
    const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Follows the last component by hand, because realpath fails when the file does not exist yet;
// realpath then resolves the folder, which must exist.
std::string ResolvedPath(const std::string& path, std::string& error) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        // A failing lstat ends the walk too, so a missing file is a valid result.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (links == kMaxLinks) {
            error = "too many symlinks";
            return "";
        }
        char target[PATH_MAX];
        // One byte is kept back because readlink does not terminate the text.
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n < 0) {
            error = "cannot read the symlink " + at + ": " + ErrnoText(errno);
            return "";
        }
        target[n] = '\0';
        // A relative target counts from the link's own folder: "/a/b" pointing to "c/d" gives
        // "/a/c/d".
        at = target[0] == '/' ? std::string(target) : FolderOf(at) + "/" + target;
    }
    char folder[PATH_MAX];
    if (!::realpath(FolderOf(at).c_str(), folder)) {
        error = "cannot find the folder " + FolderOf(at) + ": " + ErrnoText(errno);
        return "";
    }
    const std::string base = BaseOf(at);
    return std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/") + base;
}

namespace {

std::string KindError(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return S_ISREG(mode) ? "" : "not a regular file";
}

}  // namespace

std::string OpenRegular(const std::string& path, int& fd) {
    fd = -1;
    struct stat st {};
    // A missing file is no error: the text is empty and `fd` stays -1, so callers must look at
    // both.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : "cannot read: " + ErrnoText(errno);
    if (std::string kind = KindError(st.st_mode); !kind.empty()) return kind;
    // Without blocking, should a FIFO have taken the file's place meanwhile.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd = ::open(path.c_str(), O_RDWR | kFlags);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return errno == ENOENT ? "" : "cannot read: " + ErrnoText(errno);
    // Checked again on the descriptor, since the path may have come to name something else after
    // the lstat.
    std::string error = ::fstat(fd, &st) == 0 ? KindError(st.st_mode) : "cannot read: " + ErrnoText(errno);
    if (!error.empty()) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

std::string KeepNew(const std::string& base, const std::string& suffix, const std::string& text, std::string& kept) {
    int fd = -1;
    // A taken name moves on to the next number; another error ends the loop. O_EXCL tests and
    // creates in one step, so two processes cannot get the same name.
    for (int n = 1; fd < 0; ++n) {
        kept = base + "." + suffix + "-" + std::to_string(n);
        fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return "cannot create " + kept + ": " + ErrnoText(errno);
    }
    std::string error = WriteAt(fd, text, 0);
    // The content is synced before the folder, so that the name is not made durable ahead of what
    // it holds.
    if (error.empty() && ::fsync(fd) != 0) error = ErrnoText(errno);
    ::close(fd);
    if (!error.empty()) {
        ::unlink(kept.c_str());  // a part of what is still in the file it came from
        return "cannot write " + kept + ": " + error;
    }
    SyncFolderOf(kept);
    return "";
}

std::string ReplaceFile(const std::string& path, const std::string& text) {
    const int fd = CreateTemp(path);
    if (fd < 0) return "cannot create " + TempNameFor(path) + ": " + ErrnoText(errno);
    std::string error = WriteAt(fd, text, 0);
    ::close(fd);
    // rename swaps the file in one step: a reader opening `path` gets the old text or the new, and
    // a failed write leaves the old file in place.
    if (error.empty() && std::rename(TempNameFor(path).c_str(), path.c_str()) != 0) error = ErrnoText(errno);
    if (!error.empty()) ::unlink(TempNameFor(path).c_str());
    return error;
}

}  // namespace devd
