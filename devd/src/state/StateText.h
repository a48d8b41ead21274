// The lines of the state file: a snapshot of the whole state, and the record
// of one change (only the deals and accounts it touched, as they are after
// it). A snapshot is a head line, with the members of a record, its
// "format", and how many deals and accounts follow, each on a line of its own:
//     {"seq":12,"format":"velk-devd state 3","feedbackSeq":3,"deals":2,"accounts":1,"crc":"..."}
//     {"code":"Q7K2M4XA",...,"crc":"..."}
#pragma once
#include <string>

#include "State.h"

namespace devd {

extern const char* const kFormat;       // the journal whose lines carry a number and a checksum
extern const char* const kFormatTwo;    // the journal of unnumbered lines
extern const char* const kFormatOne;    // one JSON document, over many lines

// A snapshot is made on several threads, each writing a part of it: the
// text is the parts in order.
using Parts = std::vector<std::string>;
Parts SnapshotText(const Snapshot& snapshot, long long seq);
std::string RecordLine(const Change& change, long long seq);
// The whole state as one JSON document without the journal's members.
std::string StateDocument(const Snapshot& snapshot);

}  // namespace devd
