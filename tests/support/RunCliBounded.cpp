#include "RunCliBounded.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

constexpr auto kGrace = std::chrono::seconds(5);
// How long a signalled run may take to become ready, and how often it is asked.
constexpr auto kReadyBound = std::chrono::seconds(10);
constexpr auto kReadyPoll = std::chrono::milliseconds(10);

struct Proc {
    pid_t pid;
    pid_t parent;
    std::string name;
};

// Every process with its parent and name, from /proc/<pid>/stat.
std::vector<Proc> Processes() {
    std::vector<Proc> all;
    DIR* dir = opendir("/proc");
    if (!dir) return all;
    while (dirent* entry = readdir(dir)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > line.size()) continue;
        // After the name: " <state> <ppid> ..."
        all.push_back(
            {pid, static_cast<pid_t>(std::atoi(line.c_str() + close + 4)), line.substr(open + 1, close - open - 1)});
    }
    closedir(dir);
    return all;
}

// Sends sig to the clients this process started, or to the curl each of
// them started.
void Signal(bool curlOnly, int sig) {
    const std::vector<Proc> all = Processes();
    for (const Proc& client : all) {
        if (client.parent != getpid() || client.name != "velk-cli") continue;
        if (!curlOnly) kill(client.pid, sig);
        for (const Proc& child : all)
            if (curlOnly && child.parent == client.pid && child.name == "curl") kill(child.pid, sig);
    }
}

// The end of a run, as the thread beside it sees it.
class RunEnd {
public:
    // True when the run has ended, at the latest after `time`.
    bool waitFor(std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> lock(mutex_);
        return ended_.wait_for(lock, time, [this] { return done_; });
    }
    void mark() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

// RunCliWith with `watch` running beside it until the run has ended.
CliRun RunWatched(const std::vector<std::string>& args, const std::function<void(RunEnd&)>& watch,
                  const RunSetup& setup = {}, const EnvChanges& env = {}) {
    RunEnd end;
    std::thread watcher([&] { watch(end); });
    CliRun run = RunCliWith(setup, args, env);
    end.mark();
    watcher.join();
    return run;
}

}  // namespace

CliRun RunCliEndingCurlAfter(const std::vector<std::string>& args, std::chrono::milliseconds bound) {
    return RunWatched(args, [bound](RunEnd& end) {
        if (end.waitFor(bound)) return;
        Signal(true, SIGTERM);
        if (!end.waitFor(kGrace)) Signal(false, SIGKILL);
    });
}

namespace {

// True once ready holds (or the time for it is up), false when the run ended first.
bool AwaitReady(RunEnd& end, const std::function<bool()>& ready) {
    const auto giveUp = std::chrono::steady_clock::now() + kReadyBound;
    while (!ready() && std::chrono::steady_clock::now() < giveUp)
        if (end.waitFor(kReadyPoll)) return false;
    return true;
}

}  // namespace

CliRun RunCliSignalledWhen(const std::vector<std::string>& args, int sig, const std::function<bool()>& ready,
                           const RunSetup& setup, const EnvChanges& env) {
    return RunWatched(
        args,
        [&](RunEnd& end) {
            if (!AwaitReady(end, ready)) return;
            Signal(false, sig);
            if (!end.waitFor(kGrace)) Signal(false, SIGKILL);
        },
        setup, env);
}

CliRun RunCliStoppedWhen(const std::vector<std::string>& args, const std::function<bool()>& ready,
                         std::chrono::milliseconds stopped, bool withCurl) {
    return RunWatched(args, [&](RunEnd& end) {
        if (!AwaitReady(end, ready)) return;
        Signal(false, SIGSTOP);
        if (withCurl) Signal(true, SIGSTOP);
        std::this_thread::sleep_for(stopped);
        if (withCurl) Signal(true, SIGCONT);
        Signal(false, SIGCONT);
        if (!end.waitFor(kGrace)) Signal(false, SIGKILL);
    });
}

std::vector<int> ProcessesNaming(const std::string& text) {
    std::vector<int> found;
    for (const Proc& proc : Processes()) {
        std::ifstream file("/proc/" + std::to_string(proc.pid) + "/cmdline", std::ios::binary);
        // A process that ends meanwhile reads as empty: the stream, unlike
        // an iterator over its buffer, catches the failed read.
        std::ostringstream read;
        read << file.rdbuf();
        std::string line = read.str();
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(text) != std::string::npos) found.push_back(proc.pid);
    }
    return found;
}
