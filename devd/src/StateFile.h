// Reading the state file at start. Its first line is a snapshot, each line
// after it the record of one change. Records carry consecutive numbers and
// a checksum: a missing, repeated or damaged record refuses the start. Only
// the end of the file may be torn (a write that a crash cut short, never
// acknowledged): it is dropped. Files of the two earlier formats still load.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "State.h"

namespace devd {

struct LoadedFile {
    bool missing = false;  // there was no file: nothing was read
    bool current = false;  // of the current format, so that records can go on after it
    long long seq = 0;     // the number of its last whole record (or of its snapshot)
    long long snapshotSeq = 0, snapshotEnd = 0;
    std::vector<std::pair<long long, long long>> ends;  // (number, end offset) of each record
    long long wholeSize = 0;  // bytes up to the end of the last whole record
    size_t dropped = 0;       // bytes of a torn end, dropped
};

// Reads the file at `path` into `state`; an error text, empty on success.
std::string LoadStateFile(const std::string& path, State& state, LoadedFile& out);

}  // namespace devd
