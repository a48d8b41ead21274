// A change is answered only once it is saved: its record is appended to the
// journal under the lock, then synced with the records of whichever requests
// came meanwhile (one fsync for them all). A reply that only reads waits for
// the changes it may have seen. When a save fails, the changes not yet synced
// are undone and their requests answered with the failure.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Log.h"
#include "Service.h"
#include "ServiceHelpers.h"
#include "Text.h"

namespace devd {

namespace {

std::string Line(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Reply NotSaved(const std::string& error) {
    const std::string message = "state not saved: " + error;
    return Json(500, Envelope(false, message, UserText(message)));
}

}  // namespace

Reply Service::Commit(std::unique_lock<std::mutex>& lock, Reply reply) {
    Pending me;
    me.change = std::move(change_);
    if (options_.stateFile.empty()) return reply;
    if (!me.change.Empty()) {
        if (std::string error = Save(me.change); !error.empty()) {
            Undo(me.change);
            Log("velk-devd: state not saved, the change is undone: " + error);
            return NotSaved(error);
        }
    }
    me.end = journal_.Size();
    if (journal_.Synced() >= me.end) return reply;
    pending_.push_back(&me);
    while (!me.done) {
        if (syncing_)
            synced_.wait(lock);
        else
            SyncPending(lock);
    }
    return me.error.empty() ? reply : NotSaved(me.error);
}

// A fresh snapshot when there is no journal to append to or it has grown;
// otherwise, or when that snapshot cannot be written, one record.
std::string Service::Save(const Change& change) {
    if (!journal_.IsOpen() || journal_.Grown()) {
        const std::string error = Compact();
        if (error.empty()) return "";
        if (!journal_.IsOpen()) return error;
        Log("velk-devd: state not compacted (the journal goes on): " + error);
    }
    return journal_.Append(Line(RecordJson(change)));
}

// The snapshot holds every change made so far: none waits for a sync any more.
std::string Service::Compact() {
    const std::string error = journal_.Rewrite(Line(StateJson()));
    if (!error.empty()) return error;
    for (Pending* p : pending_) p->done = true;
    pending_.clear();
    synced_.notify_all();
    return "";
}

// Called by one waiting request at a time; the others wait for its result.
void Service::SyncPending(std::unique_lock<std::mutex>& lock) {
    syncing_ = true;
    const unsigned long generation = journal_.Generation();
    const long long target = journal_.Size();
    const int fd = journal_.IsOpen() ? ::dup(journal_.Fd()) : -1;  // a rewrite may close the original
    lock.unlock();
    const int rc = fd < 0 ? -1 : ::fdatasync(fd);
    const int err = fd < 0 ? EBADF : errno;
    if (fd >= 0) ::close(fd);
    lock.lock();
    syncing_ = false;
    if (generation == journal_.Generation()) {  // else a rewrite has saved it all
        if (rc != 0) {
            FailPending("cannot sync " + options_.stateFile + ": " + std::strerror(err));
        } else {
            journal_.SyncedUpTo(generation, target);
            for (Pending* p : pending_) p->done = p->end <= target;
            pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](Pending* p) { return p->done; }),
                           pending_.end());
        }
    }
    synced_.notify_all();
}

// What was not synced may be lost: undone, newest first, and cut off the file.
void Service::FailPending(const std::string& error) {
    Log("velk-devd: state not saved, " + std::to_string(pending_.size()) + " changes undone: " + error);
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        Undo((*it)->change);
        (*it)->done = true;
        (*it)->error = error;
    }
    pending_.clear();
    journal_.CutToSynced();
}

}  // namespace devd
