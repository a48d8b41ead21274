// One daemon per state file: an exclusive flock on "FILE.lock" beside it,
// taken before the file is read and held for the life of the process. The
// lock file holds the owner's pid, for the refusal of a second daemon. It
// stays when the daemon ends (removing it would let two daemons lock two
// different files of the same name).
#pragma once
#include <string>

namespace devd {

class StateLock {
public:
    StateLock() = default;
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // Locks the state file at `path` (symlinks resolved); `shownAs` names it
    // in the refusal. An error text, empty on success.
    std::string Take(const std::string& path, const std::string& shownAs);

private:
    int fd_ = -1;
};

}  // namespace devd
