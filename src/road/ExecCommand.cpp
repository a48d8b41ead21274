#include "ExecCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "AddressCheck.h"
#include "ChildExit.h"
#include "Outcome.h"
#include "Quantities.h"
#include "ReplyReader.h"
#include "SignalRelay.h"
#include "TimeLimits.h"

extern char** environ;

namespace {

const char kCurl[] = "curl";
constexpr char kSpawnFailed[] = "popen() failed!";
constexpr std::chrono::milliseconds kReapPoll{10};
// What execvp searches when PATH is not set.
const char kDefaultPath[] = "/bin:/usr/bin";

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void RefuseOverlong(const std::string& what, const std::string& text) {
    if (text.size() <= kMaxArgument) return;
    throw Failure(kSpawnFailed, what + " is " + std::to_string(text.size()) +
                                    " bytes; one argument to curl holds at most " + WithThousands(kMaxArgument) + " bytes");
}

// Checked before anything starts: the kernel would refuse to start curl.
void RefuseOverlongArguments(const ApiRequest& request) {
    if (request.body) RefuseOverlong("the request body", *request.body);
    RefuseOverlong("the request URL", request.url());
    for (const std::string& header : request.headers) RefuseOverlong("a request header", header);
}

std::string SystemReason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

class Pipe {
public:
    // Only the end read here is non-blocking: curl's end stays as curl expects.
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0 || fcntl(fds[0], F_SETFL, O_NONBLOCK) != 0)
            throw Failure(kSpawnFailed, SystemReason("cannot make a pipe", errno));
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
        fd = -1;
    }
};

pid_t SpawnCurl(const std::vector<std::string>& args, int stdoutFd) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) throw Failure(kSpawnFailed);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, kCurl, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT || rc == EACCES || rc == ENOTDIR || rc == ENOEXEC) throw Failure("curl: not found");
    if (rc == E2BIG)
        throw Failure(kSpawnFailed, "the request and the environment are more than the system passes to curl");
    if (rc != 0) throw Failure(kSpawnFailed, SystemReason("cannot start curl", rc));
    return pid;
}

using Clock = std::chrono::steady_clock;

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// SIGTERM, then SIGKILL if curl is still there after the grace time; reaped
// either way.
void End(pid_t pid) {
    kill(pid, SIGTERM);
    const Clock::time_point giveUp = Clock::now() + kKillGrace;
    int status;
    while (Clock::now() < giveUp) {
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR)) return;
        std::this_thread::sleep_for(kReapPoll);
    }
    kill(pid, SIGKILL);
    Wait(pid);
}

// The running curl: ended and reaped on the way out, however the run leaves.
class CurlProcess {
public:
    explicit CurlProcess(pid_t pid) : pid_(pid) {}
    ~CurlProcess() {
        if (pid_ > 0) End(pid_);
    }
    CurlProcess(const CurlProcess&) = delete;
    CurlProcess& operator=(const CurlProcess&) = delete;
    pid_t pid() const { return pid_; }

    // Reaps curl, which has ended or is about to, and notes how it ended.
    void reap(CurlResult& result) {
        const int status = Wait(pid_);
        pid_ = -1;
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.exitStatus = 128 + WTERMSIG(status);
    }
    void end() {
        End(pid_);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

}  // namespace

void RefuseUnrunnable(const ApiRequest& request) {
    RefuseInvalidAddress(request.address);
    RefuseOverlongArguments(request);
}

CurlResult ExecCommand(const ApiRequest& request, int timeoutSeconds) {
    RefuseUnrunnable(request);
    SignalRelay relay;
    Deadline deadline(timeoutSeconds);
    Pipe pipe;
    CurlProcess curl(SpawnCurl(request.arguments(), pipe.writeEnd()));
    relay.relayTo(curl.pid());
    pipe.closeWrite();
    CurlResult result;
    ReadEnd end;
    {
        // Ended before the reply it reads can be given up below.
        ReplyFollower follower(request.follow);
        const ChildExit exit(curl.pid());
        end = ReadReply(pipe.readEnd(), exit, deadline, result.reply, &follower);
        follower.end(end == ReadEnd::kComplete);
    }
    pipe.closeRead();
    if (end == ReadEnd::kComplete) {
        curl.reap(result);
    } else {
        curl.end();
        result.reply.clear();
        result.reply.shrink_to_fit();
        result.timedOut = end == ReadEnd::kTimedOut;
    }
    relay.endIfSignalled();
    if (end == ReadEnd::kTooLarge) throw InvalidResponse("the reply is larger than " + Mebibytes(kMaxReply));
    return result;
}

bool CurlAvailable() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : kDefaultPath;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + kCurl)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}
