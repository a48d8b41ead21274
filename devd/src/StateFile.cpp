#include "StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "Files.h"
#include "JournalLine.h"
#include "StateCodec.h"
#include "StateText.h"

namespace devd {

namespace {

std::string ReadFile(const std::string& path, std::string& text, bool& missing) {
    // O_NOFOLLOW refuses a symlink as the last part of the path, so the caller has to pass a path
    // already resolved.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        // A missing file gives an empty error, so callers have to look at `missing` as well before
        // they use `text`.
        return missing ? "" : "cannot read: " + ErrnoText(errno);
    }
    struct stat st {};
    std::string error;
    // Checking the open descriptor rather than the path makes sure that the file examined is the
    // one read.
    if (::fstat(fd, &st) != 0)
        error = "cannot read: " + ErrnoText(errno);
    else if (S_ISDIR(st.st_mode))
        error = "is a directory";
    else if (!S_ISREG(st.st_mode))
        error = "not a regular file";
    else if (std::string e = ReadAll(fd, text); !e.empty())
        error = "cannot read: " + e;
    ::close(fd);
    return error;
}

// Loads a snapshot into `state`; an error text.
std::string LoadSnapshotText(std::string_view text, State& state, StateHeader& header, bool* notJson = nullptr) {
    return ReadState(text, header, {[&](Deal&& d) { state.Load(std::move(d), false); },
                                    [&](Account&& a) { state.Load(std::move(a), false); }},
                     notJson);
}

// A record is read whole before any of it is loaded: its number is checked first.
struct Record {
    StateHeader header;
    std::vector<Deal> deals;
    std::vector<Account> accounts;
};

std::string ReadRecord(std::string_view text, Record& r) {
    return ReadState(text, r.header, {[&](Deal&& d) { r.deals.push_back(std::move(d)); },
                                      [&](Account&& a) { r.accounts.push_back(std::move(a)); }});
}

std::string LoadRecord(Record& r, State& state) {
    try {
        for (Deal& d : r.deals) state.Load(std::move(d), true);
        for (Account& a : r.accounts) state.Load(std::move(a), true);
    } catch (const std::exception& e) { return e.what(); }
    return "";
}

// True when none of the lines from `start` on is a whole, sealed record:
// damage there is the torn end of the last write, not of a saved record.
bool TornFrom(const std::string& text, size_t start) {
    // Only lines that end in a newline are tested. A last piece without one can't be a saved
    // record, and a `start` at the end of the text gives true.
    for (size_t end; start < text.size() && (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (CheckSeal(std::string_view(text).substr(start, end - start)) == Seal::kMatches) return false;
    return true;
}

// With `last` at 12, only 13 passes: 12 is a repeat, and 15 reports that records 13 to 14 are
// missing.
std::string Numbering(const StateHeader& header, long long last) {
    if (!header.seq) return "it has no record number";
    if (*header.seq <= last)
        return "it repeats record " + std::to_string(*header.seq) + " (record " + std::to_string(last) + " came before)";
    if (*header.seq > last + 1)
        return "records " + std::to_string(last + 1) + " to " + std::to_string(*header.seq - 1) + " are missing";
    return "";
}

std::string LoadFeedbackSeq(const StateHeader& header, State& state) {
    if (!header.feedbackSeq) return "there is no member \"feedbackSeq\"";
    try {
        state.LoadFeedbackSeq(*header.feedbackSeq);
    } catch (const std::exception& e) { return e.what(); }
    return "";
}

std::string LoadSnapshot(const std::string& text, State& state, LoadedFile& out, size_t& end) {
    end = text.find('\n');
    StateHeader header;
    const std::string_view first = std::string_view(text).substr(0, end == std::string::npos ? text.size() : end);
    const Seal seal = CheckSeal(first);
    if (seal == Seal::kBroken) return "line 1 is damaged (its checksum does not match)";
    bool notJson = true;
    std::string error = end == std::string::npos ? "no newline" : LoadSnapshotText(first, state, header, &notJson);
    if (!error.empty() && !notJson) return error;
    if (!error.empty()) {  // the first format: one document over many lines
        state.Clear();
        header = StateHeader{};
        end = text.size();
        if (!LoadSnapshotText(text, state, header).empty() || (header.format != kFormatOne && header.format != kFormatTwo))
            return "not a velk-devd state file";
    }
    if (header.format == kFormat) {
        if (seal != Seal::kMatches || !header.seq) return "line 1 has no checksum or record number";
        out.current = true;
        out.snapshotSeq = out.seq = *header.seq;
    } else if (header.format != kFormatTwo && header.format != kFormatOne) {
        return std::string("not a velk-devd state file (no \"format\": \"") + kFormat + "\")";
    }
    if (std::string e = LoadFeedbackSeq(header, state); !e.empty()) return e;
    end = std::min(end + 1, text.size());
    out.snapshotEnd = out.wholeSize = (long long)end;
    return "";
}

}  // namespace

std::string LoadStateFile(const std::string& path, State& state, LoadedFile& out) {
    std::string text;
    if (std::string error = ReadFile(path, text, out.missing); !error.empty() || out.missing) return error;
    size_t start = 0;
    if (std::string error = LoadSnapshot(text, state, out, start); !error.empty()) return error;
    for (size_t line = 2, end; start < text.size(); start = end + 1, ++line) {
        end = text.find('\n', start);
        const bool torn = end == std::string::npos;  // never acknowledged: the newline is written last
        const std::string_view record = std::string_view(text).substr(start, torn ? std::string::npos : end - start);
        const Seal seal = torn ? Seal::kBroken : CheckSeal(record);
        if (torn || (out.current && seal != Seal::kMatches)) {
            if (torn || TornFrom(text, end + 1)) {
                out.dropped = text.size() - start;
                break;
            }
            return "line " + std::to_string(line) + " is damaged (" +
                   (seal == Seal::kNone ? "it has no checksum" : "its checksum does not match") + ")";
        }
        Record r;
        std::string error = ReadRecord(record, r);
        if (error.empty() && out.current) error = Numbering(r.header, out.seq);
        if (error.empty()) error = LoadRecord(r, state);
        if (error.empty()) error = LoadFeedbackSeq(r.header, state);
        if (!error.empty()) return "line " + std::to_string(line) + " is damaged (" + error + ")";
        ++out.seq;
        out.ends.emplace_back(out.seq, (long long)end + 1);
        out.wholeSize = (long long)end + 1;
    }
    state.Loaded();
    return "";
}

}  // namespace devd
