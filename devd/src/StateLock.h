// One daemon per state file, whatever name it is given by: an exclusive
// flock on "FILE.lock" beside it, and one on the file itself, so that a hard
// link, a bind mount or a symlink meets the lock too. Both are taken before
// the file is read. The lock file holds the owner's pid, for the refusal of
// a second daemon, and stays when the daemon ends (removing it would let two
// daemons lock two different files of the same name). The file's own lock
// goes with its descriptor to the journal, which locks each new file it puts
// in the file's place before it is there. A file of more than one name (a
// hard link made before the start) is refused: the first compaction would
// leave the other name on the old file, which no lock then guards.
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
    // in the refusal. A --state that is not a regular file is refused before
    // anything is opened. An error text, empty on success.
    std::string Take(const std::string& path, const std::string& shownAs);
    // The state file, open and locked, for its new owner to read and to
    // close; -1 when there is none yet.
    int ReleaseFile();

private:
    int fd_ = -1, fileFd_ = -1;
};

// Locks `fd`, a state file, for this process; false when another holds it.
bool LockStateFile(int fd);

}  // namespace devd
