#include "ExecCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Outcome.h"
#include "SignalRelay.h"
#include "TimeLimits.h"

extern char** environ;

namespace {

const char kCurl[] = "curl";
// Large reads: a reply of megabytes costs a few hundred system calls.
constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::chrono::milliseconds kReapPoll{10};
// What execvp searches when PATH is not set.
const char kDefaultPath[] = "/bin:/usr/bin";

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    // The regular-file test matters because directories usually pass the execute check too.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// curl would read a URL argument that begins with "-" as one of its options.
void RefuseOptionLikeAddress(const ApiRequest& request) {
    if (!request.address.empty() && request.address[0] == '-')
        throw Failure("invalid daemon address: " + request.address);
}

class Pipe {
public:
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0) throw Failure("popen() failed!");
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return fds[0]; }
    int writeEnd() const { return fds[1]; }
    void closeRead() { Close(fds[0]); }
    void closeWrite() { Close(fds[1]); }

private:
    int fds[2] = {-1, -1};
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        // Marks the end as closed, so that the destructor does not close the number again after it
        // may have been given to another file.
        fd = -1;
    }
};

pid_t SpawnCurl(const std::vector<std::string>& args, int stdoutFd) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) throw Failure("popen() failed!");
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, kCurl, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT || rc == EACCES || rc == ENOTDIR || rc == ENOEXEC) throw Failure("curl: not found");
    if (rc != 0) throw Failure("popen() failed!");
    return pid;
}

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline for poll; -1 (wait forever) without one.
int PollTimeout(bool bounded, Clock::time_point deadline) {
    if (!bounded) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);  // at most a day: fits
}

// All that curl writes, until it closes its output; false when the time
// ran out first.
bool ReadAll(int fd, int timeoutSeconds, std::string& result) {
    const bool bounded = timeoutSeconds > 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, PollTimeout(bounded, deadline));
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) return false;
        std::size_t used = result.size();
        result.resize(used + kReadChunk);
        ssize_t got = read(fd, &result[used], kReadChunk);
        result.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
    }
}

void Wait(pid_t pid) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// SIGTERM, then SIGKILL if curl is still there after the grace time; reaped
// either way.
void End(pid_t pid) {
    kill(pid, SIGTERM);
    const Clock::time_point giveUp = Clock::now() + kKillGrace;
    int status;
    while (Clock::now() < giveUp) {
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        // An error other than EINTR means there is no such child left to wait for, so there is
        // nothing to kill either.
        if (reaped == pid || (reaped < 0 && errno != EINTR)) return;
        std::this_thread::sleep_for(kReapPoll);
    }
    kill(pid, SIGKILL);
    // Waiting without a limit is acceptable here, since SIGKILL cannot be caught or ignored.
    Wait(pid);
}

}  // namespace

std::string ExecCommand(const ApiRequest& request, int timeoutSeconds) {
    RefuseOptionLikeAddress(request);
    SignalRelay relay;
    Pipe pipe;
    pid_t pid = SpawnCurl(request.arguments(), pipe.writeEnd());
    relay.relayTo(pid);
    pipe.closeWrite();
    std::string result;
    const bool complete = ReadAll(pipe.readEnd(), timeoutSeconds, result);
    pipe.closeRead();
    if (complete) {
        Wait(pid);
    } else {
        End(pid);
        result.clear();
    }
    relay.endIfSignalled();
    return result;
}

bool CurlAvailable() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : kDefaultPath;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry stands for the current directory: "/usr/bin::/bin" tries "./curl" second.
        // A PATH that is set but empty gives one such entry.
        if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + kCurl)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}
