#include "RunCliBounded.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

constexpr auto kGrace = std::chrono::seconds(5);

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

}  // namespace

CliRun RunCliEndingCurlAfter(const std::vector<std::string>& args, std::chrono::milliseconds bound) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (ended.wait_for(lock, bound, [&] { return done; })) return;
        Signal(true, SIGTERM);
        if (!ended.wait_for(lock, kGrace, [&] { return done; })) Signal(false, SIGKILL);
    });
    CliRun run = RunCli(args);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    watcher.join();
    return run;
}
