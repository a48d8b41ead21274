#include "Service.h"

#include <malloc.h>

#include <mutex>
#include <shared_mutex>

#include "Files.h"
#include "Log.h"
#include "StateFile.h"
#include "StateText.h"

namespace devd {

namespace {

json ParseBody(const std::string& body) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) Refuse(400, "the request body is not JSON");
    if (!parsed.is_object()) Refuse(400, "the request body must be a JSON object");
    return parsed;
}

// The cause of a dropped end, for the log, and where it is kept.
std::string DroppedBecause(Drop cause, const std::string& kept) {
    switch (cause) {
        case Drop::kCutShort: return "a last line without its line end: a write cut by a crash; kept in " + kept;
        case Drop::kNotARecord:
            return "zeros or bytes that are not a record: what a crash can leave; kept in " + kept;
        case Drop::kChecksum:
            return "a whole last line whose checksum fails: cut by a crash, or damaged later: if it was acknowledged, "
                   "it is in " + kept;
        case Drop::kNone: break;
    }
    return "kept in " + kept;
}

Reply NotSaved(const std::string& error, bool html) {
    return Failure(500, "state not saved: " + error, html);
}

// The record of a change; empty if it cannot be made (out of memory), which fails the save.
std::string RecordOf(const Pending& me) {
    try {
        return RecordLine(me.change, me.seq);
    } catch (const std::exception&) { return ""; }
}

}  // namespace

Service::Service(ServiceOptions options)
    : options_(std::move(options)), state_(options_.autoPay, options_.seed) {
    if (!options_.clock) options_.clock = [] { return std::time(nullptr); };
}

Reply Service::Handle(const std::string& method, const std::string& path, const Query& query,
                      const std::string& body) {
    try {
        return Serve(method, path, query, body);
    } catch (const Refusal& r) {
        return Failure(r.status, r.message, HtmlPayloads(path));
    } catch (const std::exception& e) {
        return Json(500, Envelope(false, std::string("internal error: ") + e.what(), "internal error"));
    } catch (...) { return Json(500, Envelope(false, "internal error", "internal error")); }
}

Reply Service::Serve(const std::string& method, const std::string& path, const Query& query,
                     const std::string& body) {
    const Route& route = RouteOf(method, path);
    Request r{path, query, route.takesBody ? ParseBody(body) : json(), options_.clock(), nullptr};
    if (options_.autoPay) SettleDue(r.now);
    Pending me;
    Reply reply = route.read ? Read(route, r, me) : Write(route, r, me);
    if (std::string error = Saved(me); !error.empty()) return NotSaved(error, route.html);
    CompactIfDue();
    return reply.make ? reply.make() : reply;
}

Reply Service::Read(const Route& route, const Request& r, Pending& me) {
    std::shared_lock<SharedMutex> lock(mutex_);
    Reply reply;
    try {
        reply = route.read(state_, r);
    } catch (const Refusal& refusal) { reply = Failure(refusal.status, refusal.message, route.html); }
    Keep(me, Change{});
    return reply;
}

Reply Service::Write(const Route& route, Request& r, Pending& me) {
    std::unique_lock<SharedMutex> lock(mutex_);
    r.unlocked = [this, &lock](const std::function<void()>& work) {
        if (state_.Changing()) throw std::logic_error("the lock may be released only before a change's first edit");
        lock.unlock();
        try {
            work();
        } catch (...) {
            lock.lock();
            throw;
        }
        lock.lock();
    };
    Reply reply;
    try {
        reply = route.change(state_, r);
    } catch (const Refusal& refusal) {
        state_.Abandon();
        reply = Failure(refusal.status, refusal.message, route.html);
    } catch (...) {
        state_.Abandon();
        throw;
    }
    Keep(me, state_.Finish());
    return reply;
}

// A reply also waits for the changes it may have seen, so that it never
// shows what a failed save then undoes.
void Service::Keep(Pending& me, Change change) {
    if (!commit_) {
        // Nothing to wait for; what the change replaced (a url list of a
        // million, say) is freed with `me`, after the lock.
        me.change = std::move(change);
        return;
    }
    if (change.Empty()) {
        commit_->Watch(me);
    } else if (commit_->IsOpen()) {
        commit_->Enqueue(me, std::move(change));
    } else {  // no journal to append to: only a fresh snapshot saves the change
        me.error = SaveWhole();
        if (!me.error.empty()) {
            state_.Undo(change);
            Log("velk-devd: " + commit_->Path() + ": state not saved, the change is undone: " + me.error);
        }
    }
}

std::string Service::Saved(Pending& me) {
    if (!me.waits) return me.error;
    if (!me.change.Empty()) commit_->Submit(me, RecordOf(me));
    while (!commit_->Await(me)) Fail();
    return me.error;
}

// What was not synced may be lost: every change not yet saved is undone,
// newest first, and its request answered with the failure.
void Service::Fail() {
    std::unique_lock<SharedMutex> lock(mutex_);
    size_t undone = 0;
    const std::string error = commit_->Fail([this](const Change& c) { state_.Undo(c); }, undone);
    Log("velk-devd: " + commit_->Path() + ": state not saved, " + std::to_string(undone) +
        (undone == 1 ? " change" : " changes") + " undone: " + error);
}

// A change of its own, before the request's: a refusal of the request must
// not undo it.
void Service::SettleDue(std::time_t now) {
    {
        std::shared_lock<SharedMutex> lock(mutex_);
        if (!state_.AnyDue(now)) return;
    }
    Pending me;
    {
        std::unique_lock<SharedMutex> lock(mutex_);
        state_.Settle(now);
        Keep(me, state_.Finish());
    }
    Saved(me);  // a failure is logged; the request goes on with the state as it is then
}

void Service::CompactIfDue() {
    if (!commit_ || !commit_->ClaimCompaction(false)) return;
    const std::string error = Compact();
    if (error.empty()) {
        if (compactFailing_.exchange(false)) Log("velk-devd: " + commit_->Path() + ": state compacted again");
    } else if (!compactFailing_.exchange(true)) {
        Log("velk-devd: " + commit_->Path() + ": state not compacted (the journal goes on; logged once until it is): " +
            error);
    }
}

// The snapshot is taken under the shared lock, written without it.
std::string Service::Compact() {
    Snapshot snapshot;
    long long seq = 0;
    {
        std::shared_lock<SharedMutex> lock(mutex_);
        snapshot = state_.Take();
        seq = commit_->NextSeq() - 1;
    }
    Parts text;
    try {
        text = SnapshotText(snapshot, seq);
    } catch (const std::exception&) {}
    return commit_->Compact(text, seq);
}

// Under the exclusive lock, with the change made.
std::string Service::SaveWhole() {
    if (!commit_->ClaimCompaction(true)) return "the state file is being written";
    const long long seq = commit_->NextSeq();
    Parts text;
    try {
        text = SnapshotText(state_.Take(), seq);
    } catch (const std::exception&) {}
    return commit_->Compact(text, seq);
}

std::string Service::Load() {
    const std::string& given = options_.stateFile;
    if (given.empty()) return "";
    std::string error;
    const std::string path = ResolvedPath(given, error);
    if (!error.empty()) return given + ": " + error;
    if (error = lock_.Take(path, given); !error.empty()) return error;
    commit_ = std::make_unique<GroupCommit>(path);
    const int fd = lock_.ReleaseFile();
    commit_->Adopt(fd);
    LoadedFile loaded;
    {
        std::unique_lock<SharedMutex> lock(mutex_);
        if (error = LoadStateFile(fd, state_, loaded); !error.empty()) {
            commit_.reset();
            return given + ": " + error;
        }
    }
    if (loaded.dropped != Drop::kNone) {
        std::string kept;
        if (error = KeepNew(path, "dropped", loaded.droppedBytes, kept); !error.empty())
            return given + ": cannot keep the end it would drop: " + error;
        Log("velk-devd: " + path + ": dropped its last " + std::to_string(loaded.droppedBytes.size()) + " bytes, " +
            DroppedBecause(loaded.dropped, kept));
    }
    commit_->RemoveStaleTemps();
    commit_->Start(loaded);
    // A file that holds a snapshot of this format and nothing more is
    // compact already. When no fresh snapshot can be written, changes go on
    // after the last whole record.
    if (loaded.current && loaded.ends.empty() && loaded.dropped == Drop::kNone && commit_->Reopen(loaded).empty()) {
    } else if (commit_->ClaimCompaction(true); !(error = Compact()).empty()) {
        Log("velk-devd: " + path + ": state not compacted at start: " + error);
        compactFailing_ = true;
        error = loaded.missing   ? "there is no state file yet"
                : loaded.current ? commit_->Reopen(loaded)
                                 : "the state file is of an earlier format";
        if (!error.empty()) Log("velk-devd: " + path + ": " + error + "; changes fail until the state file can be written");
    }
    malloc_trim(0);  // what reading the file took goes back to the system
    return "";
}

json Service::StateJson() const {
    Snapshot snapshot;
    {
        std::shared_lock<SharedMutex> lock(mutex_);
        snapshot = state_.Take();
    }
    return json::parse(StateDocument(snapshot));
}

}  // namespace devd
