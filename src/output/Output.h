#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

// All of text to the descriptor, partial writes gone on from: 0, or the
// errno of the write that failed.
int WriteAll(int fd, std::string_view text);

// Writes the text to standard output, all of it; on a terminal, control
// characters are written as "?" (ForTerminal). Throws WriteError when the
// text cannot be written.
void Emit(std::string_view text);
// Emit that reports instead of throwing: 0, or the errno of the failed write.
int TryEmit(std::string_view text);

// Standard output is where results go: a run that cannot write there must
// not send anything. Throws WriteError when descriptor 1 is closed, and opens
// /dev/null on descriptors 0 and 2 when they are closed, so that no pipe the
// run makes can take their place.
void CheckStandardDescriptors();

// Output that cannot be written; main reports it on standard error.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(int error);
    int error() const { return error_; }

private:
    int error_;
};

// "velk-cli: write error: <the system's message>" and a line end, on standard error.
void ReportWriteError(int error);

// "velk-cli: <reason>" and a line end, on standard error; control characters
// as "?" on a terminal. Nothing for an empty reason.
void ReportReason(const std::string& reason);
