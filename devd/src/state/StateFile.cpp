#include "StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Files.h"
#include "JournalLine.h"
#include "Parallel.h"
#include "StateCodec.h"
#include "StateText.h"

namespace devd {

namespace {

// About what a deal takes in the file: room for the deals is made before they are read.
constexpr size_t kDealBytes = 320;

// A document of the earlier formats, which names its format anywhere among
// its members, as its writer sorted them. Only for the message of a refusal.
bool IsEarlierFormat(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    const auto format = document.is_object() ? document.find("format") : document.end();
    return format != document.end() && (*format == kFormatOne || *format == kFormatTwo);
}

// Loads a snapshot into `state`; an error text.
std::string LoadSnapshotText(std::string_view text, State& state, StateHeader& header, bool* notJson = nullptr) {
    return ReadState(text, header, {[&](Deal&& d) { state.Load(std::make_shared<const Deal>(std::move(d)), false); },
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
        for (Deal& d : r.deals) state.Load(std::make_shared<const Deal>(std::move(d)), true);
        for (Account& a : r.accounts) state.Load(std::move(a), true);
    } catch (const std::exception& e) { return e.what(); }
    return "";
}

// True when none of the lines from `start` on is a whole, sealed record:
// damage there is the torn end of the last write, not of a saved record.
bool TornFrom(const std::string& text, size_t start) {
    for (size_t end; start < text.size() && (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (CheckSeal(std::string_view(text).substr(start, end - start)) == Seal::kMatches) return false;
    return true;
}

// What the dropped end `tail` looks like: a record's start cut short, one
// whole line that was a record, or anything else.
Drop CauseOf(std::string_view tail) {
    const size_t lf = tail.find('\n');
    const bool recordStart = !tail.empty() && tail[0] == '{' && tail.find('\0') == std::string_view::npos;
    if (lf == std::string_view::npos) return recordStart ? Drop::kCutShort : Drop::kNotARecord;
    if (lf + 1 == tail.size() && (recordStart || CheckSeal(tail.substr(0, lf)) == Seal::kBroken)) return Drop::kChecksum;
    return Drop::kNotARecord;
}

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

// The lines of a snapshot's deals and accounts, which follow its head from
// `start` on, are checked and read on several threads, then loaded in order.
std::string LoadLines(const std::string& text, size_t& start, long long deals, long long accounts, State& state) {
    if (deals < 0 || accounts < 0) return "line 1 has a negative count of lines";
    const size_t count = (size_t)deals + (size_t)accounts;
    std::vector<std::string_view> lines;
    lines.reserve(std::min(count, text.size() / 2));
    for (size_t end; lines.size() < count; start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            return "the snapshot ends after " + std::to_string(lines.size()) + " of its " + std::to_string(count) +
                   " lines of deals and accounts";
        lines.push_back(std::string_view(text).substr(start, end - start));
    }
    std::vector<std::shared_ptr<const Deal>> readDeals((size_t)deals);
    std::vector<Account> readAccounts((size_t)accounts);
    std::vector<std::string> errors(ChunksFor(count));
    ForChunks(count, errors.size(), [&](size_t chunk, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            std::string error;
            if (CheckSeal(lines[i]) != Seal::kMatches) {
                error = "its checksum does not match";
            } else if (i < (size_t)deals) {
                Deal d;
                error = ReadDeal(lines[i], d);
                readDeals[i] = std::make_shared<const Deal>(std::move(d));
            } else {
                error = ReadAccount(lines[i], readAccounts[i - (size_t)deals]);
            }
            if (!error.empty()) {
                errors[chunk] = "line " + std::to_string(i + 2) + " is damaged (" + error + ")";
                return;
            }
        }
    });
    for (const std::string& error : errors)  // the first chunk's error is the earliest
        if (!error.empty()) return error;
    try {
        for (auto& d : readDeals) state.Load(std::move(d), false);
        for (Account& a : readAccounts) state.Load(std::move(a), false);
    } catch (const std::exception& e) { return e.what(); }
    return "";
}

// Loads the snapshot; `end` is set to where it ends, `lines` to the lines it takes.
std::string LoadSnapshot(const std::string& text, State& state, LoadedFile& out, size_t& end, size_t& lines) {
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
        error = LoadSnapshotText(text, state, header);
        if (!error.empty() && IsEarlierFormat(text)) return error;  // damaged: how
        if (!error.empty() || (header.format != kFormatOne && header.format != kFormatTwo))
            return "not a velk-devd state file";
    }
    end = std::min(end + 1, text.size());
    lines = (size_t)std::count(text.begin(), text.begin() + (long)end, '\n');
    if (header.format == kFormat) {
        if (seal != Seal::kMatches || !header.seq || !header.dealLines || !header.accountLines)
            return "line 1 is not the head of a snapshot (a record number, a checksum, the counts of its lines)";
        out.current = true;
        out.snapshotSeq = out.seq = *header.seq;
        if (std::string e = LoadLines(text, end, *header.dealLines, *header.accountLines, state); !e.empty()) return e;
        lines += (size_t)(*header.dealLines + *header.accountLines);
    } else if (header.format != kFormatTwo && header.format != kFormatOne) {
        return std::string("not a velk-devd state file (no \"format\": \"") + kFormat + "\")";
    }
    if (std::string e = LoadFeedbackSeq(header, state); !e.empty()) return e;
    out.snapshotEnd = out.wholeSize = (long long)end;
    return "";
}

}  // namespace

std::string LoadStateFile(const std::string& path, State& state, LoadedFile& out) {
    int fd = -1;
    if (std::string error = OpenRegular(path, fd); !error.empty()) return error;
    std::string error = LoadStateFile(fd, state, out);
    if (fd >= 0) ::close(fd);
    return error;
}

std::string LoadStateFile(int fd, State& state, LoadedFile& out) {
    out.missing = fd < 0;
    if (out.missing) return "";
    std::string text;
    if (::lseek(fd, 0, SEEK_SET) != 0) return "cannot read: " + ErrnoText(errno);
    if (std::string error = ReadAll(fd, text); !error.empty()) return "cannot read: " + error;
    state.Reserve(text.size() / kDealBytes);
    size_t start = 0, lines = 0;
    if (std::string error = LoadSnapshot(text, state, out, start, lines); !error.empty()) return error;
    for (size_t line = lines + 1, end; start < text.size(); start = end + 1, ++line) {
        end = text.find('\n', start);
        const bool torn = end == std::string::npos;  // never acknowledged: the newline is written last
        const std::string_view record = std::string_view(text).substr(start, torn ? std::string::npos : end - start);
        const Seal seal = torn ? Seal::kBroken : CheckSeal(record);
        if (torn || (out.current && seal != Seal::kMatches)) {
            if (torn || TornFrom(text, end + 1)) {
                out.droppedBytes = text.substr(start);
                out.dropped = CauseOf(out.droppedBytes);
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
