#include "GroupCommit.h"

#include <algorithm>

#include "Limits.h"

namespace devd {

namespace {

// A sync that takes longer than this (the disk does fewer than 4,000 a
// second from one writer) has the next batch synced beside it.
constexpr auto kSyncStagger = std::chrono::microseconds(250);

// A 10 KB snapshot lets the file grow to 64 KB, a 100 KB one to 200 KB.
long long CompactAt(long long snapshotSize) { return std::max(2 * snapshotSize, kMinCompactBytes); }
// After a failed compaction the next waits until the journal has grown by half again.
long long RetryAt(long long size) { return size + std::max(size / 2, kMinCompactBytes); }

}  // namespace

GroupCommit::~GroupCommit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& writer : writers_) writer.join();
}

void GroupCommit::Start(const LoadedFile& loaded) {
    std::lock_guard<std::mutex> lock(mutex_);
    nextSeq_ = loaded.seq + 1;
    synced_ = written_ = loaded.seq;
    slots_ = journal_.SyncSlots();
    for (int slot = 0; slot < Journal::kSyncsInFlight; ++slot) writers_.emplace_back([this, slot] { Write(slot); });
}

std::string GroupCommit::Reopen(const LoadedFile& loaded) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::string error = journal_.Reopen(loaded.wholeSize); !error.empty()) return error;
    open_ = true;
    size_ = syncedSize_ = loaded.wholeSize;
    snapshotSeq_ = loaded.snapshotSeq;
    snapshotEnd_ = loaded.snapshotEnd;
    ends_.assign(loaded.ends.begin(), loaded.ends.end());
    compactAt_ = size_ > CompactAt(snapshotEnd_) ? RetryAt(size_) : CompactAt(snapshotEnd_);
    return "";
}

bool GroupCommit::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

long long GroupCommit::NextSeq() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nextSeq_;
}

void GroupCommit::Enqueue(Pending& me, Change change) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbering and queueing happen under one lock, which keeps pending_ in order of seq. The list
    // holds a pointer, so `me` must stay alive until it is done.
    me.seq = nextSeq_++;
    me.change = std::move(change);
    me.waits = true;
    pending_.push_back(&me);
}

void GroupCommit::Watch(Pending& me) {
    std::lock_guard<std::mutex> lock(mutex_);
    // With nextSeq_ 8 and synced_ 5 the read waits for record 7. If 7 is synced already, it is not
    // queued and done stays false, so Await must not be called: nothing would wake it for good.
    me.seq = nextSeq_ - 1;
    me.waits = me.seq > synced_;
    if (me.waits) pending_.push_back(&me);
}

void GroupCommit::Submit(Pending& me, std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (me.done) return;  // failed meanwhile, or saved in a snapshot
    if (line.empty() && !broken_) {
        broken_ = true;
        brokenError_ = "the record of a change could not be made";
    }
    me.line = std::move(line);
    me.ready = true;
    if (broken_)
        WakeAll();  // for a waiting request to run Fail
    else if (me.seq == written_ + 1)
        work_.notify_all();  // the next batch may begin with it
}

bool GroupCommit::Await(Pending& me) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (me.done) return true;
        if (broken_ && !failing_) {
            failing_ = true;
            return false;
        }
        me.woken.wait(lock);
    }
}

// One writer per sync slot: each writes a batch of the ready records that
// follow the written ones, as soon as no other is writing, then syncs it
// through its slot. While a sync is in flight the next batch waits for it,
// and so grows, unless the sync takes longer than kSyncStagger: then the
// disk is slow, and the next batch is synced beside it.
void GroupCommit::Write(int slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_) return;
        if (!MayWrite(slot)) {
            work_.wait(lock);
        } else if (syncing_ == 0 || Clock::now() >= lastSync_ + kSyncStagger) {
            WriteBatch(lock, slot);
        } else {
            work_.wait_until(lock, lastSync_ + kSyncStagger);
        }
    }
}

bool GroupCommit::MayWrite(int slot) const {
    return slot < slots_ && !writing_ && !exclusive_ && fileWanted_ == 0 && !broken_ && BatchReady();
}

// The oldest change not yet written has its record ready.
bool GroupCommit::BatchReady() const {
    for (const Pending* p : pending_)
        if (!p->change.Empty() && p->seq > written_) return p->seq == written_ + 1 && p->ready;
    return false;
}

// The ready records that follow the written ones, in one write and one sync.
// The sync makes every record written before it starts durable: those of
// the batches of other writers too, whichever sync ends first.
void GroupCommit::WriteBatch(std::unique_lock<std::mutex>& lock, int slot) {
    writing_ = true;
    std::string batch;
    long long last = written_;
    std::vector<std::pair<long long, long long>> ends;
    for (const Pending* p : pending_) {
        if (p->change.Empty() || p->seq <= written_) continue;
        if (p->seq != last + 1 || !p->ready) break;
        batch += p->line;
        last = p->seq;
        ends.emplace_back(last, size_ + (long long)batch.size());
    }
    const long long at = size_;
    lock.unlock();
    std::string error = journal_.Append(batch, at);
    lock.lock();
    writing_ = false;
    open_ = journal_.IsOpen();
    if (error.empty()) {
        size_ += (long long)batch.size();
        written_ = last;
        ends_.insert(ends_.end(), ends.begin(), ends.end());
        const long long covered = written_, coveredSize = size_;
        ++syncing_;
        lastSync_ = Clock::now();
        work_.notify_all();  // for the next batch, which may not have to wait for this sync
        lock.unlock();
        error = journal_.Sync(slot);
        lock.lock();
        --syncing_;
        if (error.empty() && !broken_ && covered > synced_) {
            synced_ = covered;
            syncedSize_ = coveredSize;
            MarkDone();
        }
    }
    if (!error.empty() && !broken_) {
        broken_ = true;
        brokenError_ = error;
        WakeAll();
    }
    if (fileWanted_ > 0) changed_.notify_all();
}

// Waits until no batch is being written or synced, keeping new ones from
// starting meanwhile, and takes the file for a compaction or Fail.
void GroupCommit::TakeFile(std::unique_lock<std::mutex>& lock) {
    ++fileWanted_;
    changed_.wait(lock, [this] { return !exclusive_ && !writing_ && syncing_ == 0; });
    --fileWanted_;
    exclusive_ = true;
}

void GroupCommit::GiveFile() {
    exclusive_ = false;
    open_ = journal_.IsOpen();
    slots_ = journal_.SyncSlots();
    changed_.notify_all();
    work_.notify_all();
}

void GroupCommit::MarkDone() {
    while (!pending_.empty() && pending_.front()->seq <= synced_) {
        pending_.front()->done = true;
        pending_.front()->woken.notify_one();
        pending_.pop_front();
    }
}

void GroupCommit::WakeAll() {
    for (Pending* p : pending_) p->woken.notify_one();
}

std::string GroupCommit::Fail(const std::function<void(const Change&)>& undo, size_t& undone) {
    std::unique_lock<std::mutex> lock(mutex_);
    TakeFile(lock);  // no other thread adds to pending_ meanwhile: they need the service's lock
    const std::deque<Pending*> failed = pending_;
    const std::string error = brokenError_;
    const long long savedSize = syncedSize_;
    lock.unlock();
    undone = 0;
    for (auto it = failed.rbegin(); it != failed.rend(); ++it) {
        if ((*it)->change.Empty()) continue;
        undo((*it)->change);
        ++undone;
    }
    const std::string cutError = journal_.Cut(savedSize);
    journal_.ResetSyncs();
    lock.lock();
    nextSeq_ = synced_ + 1;
    written_ = synced_;
    size_ = savedSize;
    while (!ends_.empty() && ends_.back().first > synced_) ends_.pop_back();
    for (Pending* p : failed) {
        p->done = true;
        p->error = error;
        p->woken.notify_one();
    }
    pending_.clear();
    broken_ = failing_ = false;
    GiveFile();
    return cutError.empty() ? error : error + "; " + cutError;
}

bool GroupCommit::ClaimCompaction(bool force) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (compacting_ || broken_ || !(force || (open_ && size_ > compactAt_))) return false;
    compacting_ = true;
    return true;
}

// Where the records after record `seq` begin in the file.
long long GroupCommit::TailStart(long long seq) const {
    if (seq >= synced_) return size_;
    if (seq <= snapshotSeq_) return snapshotEnd_;
    // An end offset is above 0, so (seq, 0) sorts just before the entry of `seq`, and lower_bound
    // lands on it.
    auto it = std::lower_bound(ends_.begin(), ends_.end(), std::make_pair(seq, 0LL));
    return it != ends_.end() && it->first == seq ? it->second : snapshotEnd_;
}

std::string GroupCommit::Compact(const std::vector<std::string>& snapshot, long long seq) {
    Journal::Replacement next;
    std::string error = snapshot.empty() ? "the snapshot could not be made" : journal_.Prepare(snapshot, next);
    std::unique_lock<std::mutex> lock(mutex_);
    if (error.empty()) {
        TakeFile(lock);
        if (broken_) {
            journal_.Discard(next);
            error = "a failed save is being undone";
            GiveFile();
        }
    }
    if (error.empty()) {
        // Every record written is synced: nothing is being written or synced.
        const long long from = TailStart(seq), to = size_;
        lock.unlock();
        error = journal_.Install(next, from, to);
        lock.lock();
        if (error.empty()) {
            const long long snapshotSize = next.size - (to - from);
            const long long shift = snapshotSize - from;
            std::deque<std::pair<long long, long long>> ends;
            for (auto& [record, end] : ends_)
                if (record > seq) ends.emplace_back(record, end + shift);
            ends_ = std::move(ends);
            size_ = syncedSize_ = next.size;
            snapshotSeq_ = seq;
            snapshotEnd_ = snapshotSize;
            synced_ = written_ = std::max(synced_, seq);
            nextSeq_ = std::max(nextSeq_, synced_ + 1);
            compactAt_ = CompactAt(snapshotEnd_);
            MarkDone();
        }
        GiveFile();
    }
    if (!error.empty()) compactAt_ = RetryAt(size_);
    compacting_ = false;
    return error;
}

}  // namespace devd
