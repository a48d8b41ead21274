// The state file's writer. A change is answered only once its record is on
// the disk: once a sync that began after the record was written has ended
// well. The records of changes that come together share one write and one
// sync; the next batch waits for that sync, growing meanwhile, unless the
// sync is slow (the disk is): then it is written and synced beside it, up
// to Journal::kSyncsInFlight syncs at once. Each waiting request is woken
// alone, when it is done. Records are written in the order of their
// numbers, each made by its own request's thread without any lock, and
// compaction writes a fresh snapshot without stopping the changes (the
// newest records are copied over once it is written).
//
// Invariants, under mutex_:
//  - Records are numbered from 1 up without gaps; nextSeq_ is the next.
//    pending_ holds, in that order, every change whose record is not yet
//    synced and every read waiting for the changes it saw.
//  - Records up to written_ are in the file, those up to synced_ (<=
//    written_) on the disk: in the file, after its snapshot, or in the
//    snapshot. size_ is where the next record goes, syncedSize_ where the
//    synced ones end; ends_ says where each record after the snapshot ends.
//  - A sync makes durable what was written before it began: when it ends
//    well, synced_ goes up to what was written then, never down.
//  - The writers are threads of their own, one per sync slot. One at a time
//    writes (writing_), without mutex_; several may sync, each through its
//    slot. A compaction putting its file in place and Fail take the file
//    (exclusive_) once no batch is written or synced, and none starts
//    meanwhile. Compaction writes its new file beside the journal before.
//  - After a failed write or sync (broken_) nothing more is written until
//    Fail has undone every pending change and cut the file back to
//    syncedSize_; a sync that ends well after the failure counts for
//    nothing.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Journal.h"
#include "State.h"
#include "StateFile.h"

namespace devd {

// A request waiting for the state file: a change, for its record to be
// synced, or a read, for the records of the changes it may have seen.
struct Pending {
    long long seq = 0;  // its record; for a read, the last record it may have seen
    Change change;      // empty for a read
    bool waits = false;  // it is on the pending list: the others go on under mutex_
    std::string line;    // the record, once made
    bool ready = false;
    bool done = false;
    std::string error;  // once done: why it was not saved (its change is undone), empty if it was
    std::condition_variable woken;  // once done, or the journal broken
};

class GroupCommit {
public:
    explicit GroupCommit(std::string path) : journal_(std::move(path)) {}
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    const std::string& Path() const { return journal_.Path(); }

    // ---- at start, before any other thread
    void RemoveStaleTemps() const { journal_.RemoveStaleTemps(); }
    // The state file as it was read, open and locked (-1: none yet).
    void Adopt(int fd) { journal_.Adopt(fd); }
    // Numbers go on after what was loaded; the writer starts.
    void Start(const LoadedFile& loaded);
    // Appends after the loaded file's last whole record (when no snapshot could be written).
    std::string Reopen(const LoadedFile& loaded);

    // ---- under the service's lock (shared is enough for Watch)
    bool IsOpen() const;
    long long NextSeq() const;
    // Numbers `change` and makes `me` wait for its record.
    void Enqueue(Pending& me, Change change);
    // Makes the read `me` wait for the records it may have seen, if any is not synced.
    void Watch(Pending& me);

    // ---- without the service's lock
    // The record of `me` (empty: it could not be made, which fails the journal).
    void Submit(Pending& me, std::string line);
    // Waits until `me` is done. False when this thread found the journal
    // broken and has to run Fail.
    bool Await(Pending& me);

    // Under the service's exclusive lock: gives `undo` every pending change,
    // newest first, cuts the file back and answers the pending requests with
    // the error, which it returns. `undone` is set to the number of changes.
    std::string Fail(const std::function<void(const Change&)>& undo, size_t& undone);

    // ---- compaction: one at a time, claimed first
    // True when the journal has grown (or anyway, with `force`) and no other
    // compaction runs: the caller then has to call Compact.
    bool ClaimCompaction(bool force);
    // Puts a file holding `snapshot` (the state up to record `seq`, in
    // parts; none if it could not be made) and the records after it in place
    // of the journal; an error text.
    std::string Compact(const std::vector<std::string>& snapshot, long long seq);

private:
    using Clock = std::chrono::steady_clock;

    void Write(int slot);
    bool MayWrite(int slot) const;
    bool BatchReady() const;
    void WriteBatch(std::unique_lock<std::mutex>& lock, int slot);
    void TakeFile(std::unique_lock<std::mutex>& lock);
    void GiveFile();
    void MarkDone();
    // Every waiting request, for one of them to run Fail.
    void WakeAll();
    long long TailStart(long long seq) const;

    Journal journal_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;  // for a compaction and Fail, waiting to take the file
    std::condition_variable work_;     // for the writers
    std::vector<std::thread> writers_;
    std::deque<Pending*> pending_;
    long long nextSeq_ = 1, written_ = 0, synced_ = 0;
    long long size_ = 0, syncedSize_ = 0, snapshotSeq_ = 0, snapshotEnd_ = 0, compactAt_ = 0;
    std::deque<std::pair<long long, long long>> ends_;  // (record, end offset) after the snapshot
    bool open_ = false, writing_ = false, exclusive_ = false, compacting_ = false;
    int syncing_ = 0, fileWanted_ = 0;  // syncs in flight; Fail and compactions waiting for the file
    int slots_ = 1;                     // the journal's sync slots: writers at work
    Clock::time_point lastSync_;        // when the newest sync in flight began
    bool broken_ = false, failing_ = false, stop_ = false;
    std::string brokenError_;
};

}  // namespace devd
