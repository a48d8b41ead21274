// The state file as a journal: a snapshot on the first line, then one record
// per change since, each a line of JSON. A change is appended and synced
// before it is acknowledged; compaction writes a fresh snapshot to a new file
// and renames it over the old one.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devd {

// What a state file holds, each line parsed.
struct JournalText {
    nlohmann::json snapshot;
    std::vector<nlohmann::json> records;  // the lines after the snapshot
    long long wholeSize = 0;              // bytes up to the end of the last whole record
    size_t dropped = 0;                   // bytes of a last record cut short, dropped
};

// Reads and splits the file at `path`; an error text, empty on success.
// `missing` is set when there is no file (nothing is read then).
std::string ReadJournal(const std::string& path, JournalText& out, bool& missing);

// The open state file. Not thread-safe: the service calls it under its lock.
class Journal {
public:
    explicit Journal(std::string path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    long long Size() const { return size_; }
    long long Synced() const { return synced_; }
    // Every rewrite starts a new generation: a sync begun before it covers nothing after.
    unsigned long Generation() const { return generation_; }
    // The journal has grown past twice the size of its snapshot.
    bool Grown() const { return size_ > compactAt_; }

    // Appends `record` and a newline. On failure the file is cut back to
    // where it was (or closed, if that fails) and the error is returned.
    std::string Append(const std::string& record);
    // A new file holding only `snapshot`: written, synced, renamed over the
    // old one and the folder synced. On failure the old file stays in use.
    std::string Rewrite(const std::string& snapshot);
    // Opens the existing file for appending after its first `size` bytes.
    std::string Reopen(long long size);
    // Marks the file synced up to `size`, unless a rewrite came in between.
    void SyncedUpTo(unsigned long generation, long long size);
    // Cuts off what was appended after the last sync (closes the file if that fails).
    void CutToSynced();
    // Removes the temporary files that an interrupted rewrite leaves ("FILE.tmp.PID").
    void RemoveStaleTemps() const;

private:
    void Close();

    std::string path_;
    int fd_ = -1;
    long long size_ = 0, synced_ = 0, compactAt_ = 0;
    unsigned long generation_ = 0;
};

}  // namespace devd
