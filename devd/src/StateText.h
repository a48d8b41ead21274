// The lines of the state file: a snapshot of the whole state, and the record
// of one change (only the deals and accounts it touched, as they are after
// it). A snapshot has the members of a record and a "format".
#pragma once
#include <string>

#include "State.h"

namespace devd {

extern const char* const kFormat;       // the journal whose lines carry a number and a checksum
extern const char* const kFormatTwo;    // the journal of unnumbered lines
extern const char* const kFormatOne;    // one JSON document, over many lines

std::string SnapshotLine(const Snapshot& snapshot, long long seq);
std::string RecordLine(const Change& change, long long seq);
// The whole state as one JSON document without the journal's members.
std::string StateDocument(const Snapshot& snapshot);

}  // namespace devd
