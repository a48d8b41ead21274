// The daemon's service, free of any HTTP library so that tests can drive it
// directly. The state is behind one lock, taken shared to read and exclusive
// to change, and only for as long as the state itself is used: bodies are
// parsed before it, replies made after it. With a state file, every change
// is saved before it is answered (GroupCommit).
#pragma once
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "GroupCommit.h"
#include "Reply.h"
#include "Routes.h"
#include "SharedMutex.h"
#include "State.h"
#include "StateLock.h"

namespace devd {

struct ServiceOptions {
    std::string stateFile;               // empty: memory only
    std::optional<long long> autoPay;    // seconds after creation a deal pays itself
    std::function<std::time_t()> clock;  // defaults to time(nullptr)
    unsigned long long seed = 0;         // 0: random
};

class Service {
public:
    explicit Service(ServiceOptions options);

    // Locks the state file (one daemon per file), loads it if it exists,
    // removes what an interrupted save left and compacts it. An error text,
    // empty on success; the file is then left as it is.
    std::string Load();

    // One request: method, path, decoded query values, body text.
    Reply Handle(const std::string& method, const std::string& path, const Query& query, const std::string& body);

    // The state as one JSON document, as a tool would read it.
    nlohmann::json StateJson() const;

private:
    Reply Serve(const std::string& method, const std::string& path, const Query& query, const std::string& body);
    Reply Read(const Route& route, const Request& r, Pending& me);
    Reply Write(const Route& route, Request& r, Pending& me);
    // Under the exclusive lock: has `change` saved (see Saved) or forgotten.
    void Keep(Pending& me, Change change);
    // Without the lock: waits until what `me` did or saw is saved; an error text.
    std::string Saved(Pending& me);
    void Fail();
    void SettleDue(std::time_t now);
    void CompactIfDue();
    // A compaction, once claimed; an error text.
    std::string Compact();
    std::string SaveWhole();

    ServiceOptions options_;
    mutable SharedMutex mutex_;
    State state_;
    StateLock lock_;
    std::unique_ptr<GroupCommit> commit_;  // null: memory only
    std::atomic<bool> compactFailing_{false};
};

}  // namespace devd
