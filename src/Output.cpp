#include "Output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ProgramName.h"
#include "Terminal.h"

namespace {

const std::string kProgram = std::string(kProgramName) + ": ";
constexpr char kWriteError[] = "write error: ";
constexpr char kNullDevice[] = "/dev/null";

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

void OpenOnNullDevice(int target) {
    if (IsOpen(target)) return;
    const int fd = open(kNullDevice, O_RDWR);
    // open gives the lowest free number, often the target itself, which must then stay open.
    if (fd >= 0 && fd != target) {
        dup2(fd, target);
        close(fd);
    }
}

}  // namespace

int WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int TryEmit(std::string_view text) {
    static const bool toTerminal = isatty(STDOUT_FILENO) == 1;
    if (!toTerminal) return WriteAll(STDOUT_FILENO, text);
    int error = 0;
    ForTerminalInPieces(std::string(text),
                        [&](const std::string& piece) { return (error = WriteAll(STDOUT_FILENO, piece)) == 0; });
    return error;
}

void Emit(std::string_view text) {
    if (const int error = TryEmit(text)) throw WriteError(error);
}

void CheckStandardDescriptors() {
    // Tested first, so a run without standard output ends before /dev/null is opened.
    if (!IsOpen(STDOUT_FILENO)) throw WriteError(EBADF);
    OpenOnNullDevice(STDIN_FILENO);
    OpenOnNullDevice(STDERR_FILENO);
}

WriteError::WriteError(int error) : std::runtime_error(std::strerror(error)), error_(error) {}

void ReportWriteError(int error) {
    // The inner brackets make a std::string first, as two char arrays cannot be added.
    static_cast<void>(WriteAll(STDERR_FILENO, kProgram + (kWriteError + std::string(std::strerror(error))) + "\n"));
}

void ReportReason(const std::string& reason) {
    if (reason.empty()) return;
    static const bool toTerminal = isatty(STDERR_FILENO) == 1;
    const std::string line = kProgram + reason + "\n";
    // Standard error is where the run says why; a failure there has nowhere to go.
    static_cast<void>(WriteAll(STDERR_FILENO, toTerminal ? ForTerminal(line) : line));
}
