// Reading the state file at start. Its first line is a snapshot, each line
// after it the record of one change. Records carry consecutive numbers and
// a checksum: a missing, repeated or damaged record refuses the start. Only
// the end of the file, after the last whole record, may be torn by a crash:
// it is dropped, and handed over to be kept. Files of the two earlier
// formats still load.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "State.h"

namespace devd {

// Why the end of a file was dropped.
enum class Drop {
    kNone,
    kCutShort,    // a last line without its line end: a write cut by a crash
    kNotARecord,  // zeros, or bytes that are not a record: what a crash can leave
    kChecksum,    // a whole last line whose checksum fails: cut by a crash, or damaged later
};

struct LoadedFile {
    bool missing = false;  // there was no file: nothing was read
    bool current = false;  // of the current format, so that records can go on after it
    long long seq = 0;     // the number of its last whole record (or of its snapshot)
    long long snapshotSeq = 0, snapshotEnd = 0;
    std::vector<std::pair<long long, long long>> ends;  // (number, end offset) of each record
    long long wholeSize = 0;  // bytes up to the end of the last whole record
    Drop dropped = Drop::kNone;
    std::string droppedBytes;  // the end that was dropped, to be kept
};

// Reads the state file open at `fd` (-1: there is none) into `state`; an
// error text, empty on success.
std::string LoadStateFile(int fd, State& state, LoadedFile& out);
// The same, of the file at `path`.
std::string LoadStateFile(const std::string& path, State& state, LoadedFile& out);

}  // namespace devd
