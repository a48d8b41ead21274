#include "Journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Log.h"

namespace devd {

namespace {

// A small state is not rewritten every few changes: the journal may always
// grow this far before it is compacted.
constexpr long long kMinCompactBytes = 64 * 1024;

using json = nlohmann::json;

std::string ErrnoText(int err) { return std::strerror(err); }

std::string TempName(const std::string& path) { return path + ".tmp." + std::to_string(getpid()); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of `text` at `offset`; an error text, empty on success.
std::string WriteAt(int fd, const std::string& text, long long offset) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, offset + (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? ErrnoText(errno) : "nothing written";
        done += (size_t)n;
    }
    return "";
}

// Makes a rename in the folder of `path` durable.
void SyncFolderOf(const std::string& path) {
    const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::string ReadWhole(int fd, std::string& text) {
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ErrnoText(errno);
        if (n == 0) return "";
        text.append(buf, (size_t)n);
    }
}

// Files of the first format hold one JSON document over many lines.
bool ReadWholeDocument(const std::string& text, JournalText& out) {
    json whole = json::parse(text, nullptr, false);
    if (whole.is_discarded() || !whole.is_object()) return false;
    out.snapshot = std::move(whole);
    out.wholeSize = (long long)text.size();
    return true;
}

std::string SplitLines(const std::string& text, JournalText& out) {
    size_t end = text.find('\n');
    if (end != std::string::npos) out.snapshot = json::parse(text.substr(0, end), nullptr, false);
    if (end == std::string::npos || out.snapshot.is_discarded() || !out.snapshot.is_object())
        return ReadWholeDocument(text, out) ? "" : "not a velk-devd state file";
    size_t line = 2;
    for (size_t start = end + 1; start < text.size(); start = end + 1, ++line) {
        end = text.find('\n', start);
        if (end == std::string::npos) {  // never acknowledged: the newline is written last
            out.dropped = text.size() - start;
            break;
        }
        json record = json::parse(text.substr(start, end - start), nullptr, false);
        if (record.is_discarded() || !record.is_object())
            return "line " + std::to_string(line) + " is damaged (not a JSON object)";
        out.records.push_back(std::move(record));
    }
    out.wholeSize = (long long)(text.size() - out.dropped);
    return "";
}

}  // namespace

std::string ReadJournal(const std::string& path, JournalText& out, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return missing ? "" : "cannot read: " + ErrnoText(errno);
    }
    struct stat st {};
    std::string text, error;
    if (::fstat(fd, &st) != 0)
        error = "cannot read: " + ErrnoText(errno);
    else if (S_ISDIR(st.st_mode))
        error = "is a directory";
    else if (!S_ISREG(st.st_mode))
        error = "not a regular file";
    else if (std::string e = ReadWhole(fd, text); !e.empty())
        error = "cannot read: " + e;
    ::close(fd);
    if (!error.empty()) return error;
    return SplitLines(text, out);
}

Journal::Journal(std::string path) : path_(std::move(path)) {}

Journal::~Journal() { Close(); }

void Journal::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string Journal::Append(const std::string& record) {
    if (fd_ < 0) return "cannot append to " + path_ + ": not open";
    const std::string error = WriteAt(fd_, record + "\n", size_);
    if (error.empty()) {
        size_ += (long long)record.size() + 1;
        return "";
    }
    // A torn record must never have a successor.
    if (::ftruncate(fd_, size_) != 0) Close();
    return "cannot append to " + path_ + ": " + error;
}

std::string Journal::Rewrite(const std::string& snapshot) {
    const std::string tmp = TempName(path_);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot write " + tmp + ": " + ErrnoText(errno);
    const std::string text = snapshot + "\n";
    std::string error = WriteAt(fd, text, 0);
    if (error.empty() && ::fdatasync(fd) != 0) error = ErrnoText(errno);
    if (!error.empty()) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return "cannot write " + tmp + ": " + error;
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        error = ErrnoText(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return "cannot rename " + tmp + " to " + path_ + ": " + error;
    }
    SyncFolderOf(path_);
    Close();
    fd_ = fd;  // now the file at path_
    size_ = synced_ = (long long)text.size();
    compactAt_ = std::max(2 * size_, kMinCompactBytes);
    ++generation_;
    return "";
}

std::string Journal::Reopen(long long size) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return "cannot open " + path_ + ": " + ErrnoText(errno);
    if (::ftruncate(fd, size) != 0) {
        const std::string error = ErrnoText(errno);
        ::close(fd);
        return "cannot cut " + path_ + " to its last whole record: " + error;
    }
    Close();
    fd_ = fd;
    size_ = synced_ = size;
    compactAt_ = std::max(2 * size_, kMinCompactBytes);
    ++generation_;
    return "";
}

void Journal::SyncedUpTo(unsigned long generation, long long size) {
    if (generation == generation_) synced_ = std::max(synced_, size);
}

void Journal::CutToSynced() {
    if (fd_ >= 0 && ::ftruncate(fd_, synced_) != 0) Close();
    size_ = synced_;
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
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        const std::string stale = folder + "/" + name;
        if (::unlink(stale.c_str()) == 0) Log("velk-devd: removed " + stale + ", left by an interrupted save");
    }
    ::closedir(dir);
}

}  // namespace devd
