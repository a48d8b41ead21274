// The open state file, as GroupCommit writes it: records appended at given
// offsets, syncs, and the new file that compaction puts in its place. Error
// texts say what failed but not the path (a client sees them); the log adds
// the path. Not thread-safe: one thread at a time uses it (see GroupCommit),
// but for the syncs, each of its slot.
#pragma once
#include <string>
#include <vector>

namespace devd {

class Journal {
public:
    explicit Journal(std::string path) : path_(std::move(path)) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Writes `text` at `offset`. On failure the file is cut back to `offset`
    // (or closed, if that fails too), so that a torn record has no successor.
    std::string Append(const std::string& text, long long offset);

    // The syncs: up to kSyncsInFlight at once, each through a descriptor of
    // its own (a `slot`, below SyncSlots()), each its own open file of the
    // journal. A failed write-back of the file is told once to each open
    // file, so each sync sees every failure since its slot's last sync, not
    // only the failures no other sync was told of first.
    static constexpr int kSyncsInFlight = 2;
    int SyncSlots() const { return syncFds_.empty() ? 1 : (int)syncFds_.size(); }
    std::string Sync(int slot);
    // Opens the slots afresh, when no sync is in flight: after a failure,
    // so that one that the others have still to tell does not fail them.
    void ResetSyncs();
    // Cuts the file to `size` (closes it if that fails).
    std::string Cut(long long size);
    // Takes the state file open at `fd` (locked, as read at start) as its own.
    void Adopt(int fd);
    // Goes on appending to that file after its first `size` bytes.
    std::string Reopen(long long size);

    // A file written and synced beside the state file, to take its place.
    struct Replacement {
        int fd = -1;
        long long size = 0;
    };
    // Writes the parts of `text` to a new temporary file, locked as the state
    // file it is to become; uses nothing of the open file.
    std::string Prepare(const std::vector<std::string>& text, Replacement& next) const;
    // Copies this file's bytes from `from` to its end onto `next`, syncs
    // `next` and renames it over the state file, which it becomes.
    std::string Install(Replacement& next, long long from, long long to);
    void Discard(Replacement& next) const;

    // Removes the temporary files that an interrupted rewrite left ("FILE.tmp.PID").
    void RemoveStaleTemps() const;

private:
    void Close();

    void CloseSyncs();
    void CloseFile();
    void KeepIfLinked();

    const std::string path_;
    int fd_ = -1;
    std::vector<int> syncFds_;  // none: every sync goes through fd_
    std::vector<int> linkedFds_;  // replaced files that have another name, still locked
};

}  // namespace devd
