#include "GroupCommit.h"

#include <algorithm>

#include "Limits.h"

namespace devd {

namespace {

long long CompactAt(long long snapshotSize) { return std::max(2 * snapshotSize, kMinCompactBytes); }
// After a failed compaction the next waits until the journal has grown by half again.
long long RetryAt(long long size) { return size + std::max(size / 2, kMinCompactBytes); }

}  // namespace

void GroupCommit::Start(const LoadedFile& loaded) {
    std::lock_guard<std::mutex> lock(mutex_);
    nextSeq_ = loaded.seq + 1;
    synced_ = loaded.seq;
}

std::string GroupCommit::Reopen(const LoadedFile& loaded) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::string error = journal_.Reopen(loaded.wholeSize); !error.empty()) return error;
    open_ = true;
    size_ = loaded.wholeSize;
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
    me.seq = nextSeq_++;
    me.change = std::move(change);
    me.waits = true;
    pending_.push_back(&me);
}

void GroupCommit::Watch(Pending& me) {
    std::lock_guard<std::mutex> lock(mutex_);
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
    changed_.notify_all();
}

bool GroupCommit::Await(Pending& me) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (me.done) return true;
        if (broken_ && !failing_) {
            failing_ = true;
            return false;
        }
        if (!broken_ && !busy_ && BatchReady())
            WriteBatch(lock);
        else
            changed_.wait(lock);
    }
}

// The oldest change not yet synced has its record ready.
bool GroupCommit::BatchReady() const {
    for (const Pending* p : pending_)
        if (!p->change.Empty()) return p->seq == synced_ + 1 && p->ready;
    return false;
}

// The ready records that follow the synced ones, in one write and one sync.
void GroupCommit::WriteBatch(std::unique_lock<std::mutex>& lock) {
    busy_ = true;
    std::string batch;
    long long last = synced_;
    std::vector<std::pair<long long, long long>> ends;
    for (const Pending* p : pending_) {
        if (p->change.Empty()) continue;
        if (p->seq != last + 1 || !p->ready) break;
        batch += p->line;
        last = p->seq;
        ends.emplace_back(last, size_ + (long long)batch.size());
    }
    const long long at = size_;
    lock.unlock();
    std::string error = journal_.Append(batch, at);
    if (error.empty()) error = journal_.Sync();
    lock.lock();
    busy_ = false;
    open_ = journal_.IsOpen();
    if (error.empty()) {
        size_ += (long long)batch.size();
        synced_ = last;
        ends_.insert(ends_.end(), ends.begin(), ends.end());
        MarkDone();
    } else {
        broken_ = true;
        brokenError_ = error;
    }
    changed_.notify_all();
}

void GroupCommit::MarkDone() {
    while (!pending_.empty() && pending_.front()->seq <= synced_) {
        pending_.front()->done = true;
        pending_.pop_front();
    }
}

std::string GroupCommit::Fail(const std::function<void(const Change&)>& undo, size_t& undone) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });  // a compaction may be putting its file in place
    busy_ = true;  // no other thread adds to pending_ meanwhile: they need the service's lock
    const std::deque<Pending*> failed = pending_;
    const std::string error = brokenError_;
    const long long savedSize = size_;
    lock.unlock();
    undone = 0;
    for (auto it = failed.rbegin(); it != failed.rend(); ++it) {
        if ((*it)->change.Empty()) continue;
        undo((*it)->change);
        ++undone;
    }
    const std::string cutError = journal_.Cut(savedSize);
    lock.lock();
    busy_ = false;
    open_ = journal_.IsOpen();
    nextSeq_ = synced_ + 1;
    for (Pending* p : failed) {
        p->done = true;
        p->error = error;
    }
    pending_.clear();
    broken_ = failing_ = false;
    changed_.notify_all();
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
    auto it = std::lower_bound(ends_.begin(), ends_.end(), std::make_pair(seq, 0LL));
    return it != ends_.end() && it->first == seq ? it->second : snapshotEnd_;
}

std::string GroupCommit::Compact(const std::vector<std::string>& snapshot, long long seq) {
    Journal::Replacement next;
    std::string error = snapshot.empty() ? "the snapshot could not be made" : journal_.Prepare(snapshot, next);
    std::unique_lock<std::mutex> lock(mutex_);
    if (error.empty()) {
        changed_.wait(lock, [this] { return !busy_; });
        if (broken_) {
            journal_.Discard(next);
            error = "a failed save is being undone";
        }
    }
    if (error.empty()) {
        busy_ = true;
        const long long from = TailStart(seq), to = size_;
        lock.unlock();
        error = journal_.Install(next, from, to);
        lock.lock();
        busy_ = false;
        open_ = journal_.IsOpen();
        if (error.empty()) {
            const long long snapshotSize = next.size - (to - from);
            const long long shift = snapshotSize - from;
            std::deque<std::pair<long long, long long>> ends;
            for (auto& [record, end] : ends_)
                if (record > seq) ends.emplace_back(record, end + shift);
            ends_ = std::move(ends);
            size_ = next.size;
            snapshotSeq_ = seq;
            snapshotEnd_ = snapshotSize;
            synced_ = std::max(synced_, seq);
            nextSeq_ = std::max(nextSeq_, synced_ + 1);
            compactAt_ = CompactAt(snapshotEnd_);
            MarkDone();
        }
    }
    if (!error.empty()) compactAt_ = RetryAt(size_);
    compacting_ = false;
    changed_.notify_all();
    return error;
}

}  // namespace devd
