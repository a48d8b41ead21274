#include "DaemonProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace devd_test {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(2);

// A file that can't be opened reads as empty, which the start loop takes as "no port yet".
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

DaemonProcess::DaemonProcess(const std::vector<std::string>& options, const std::vector<std::string>& prefix) {
    char dir[] = "/tmp/devd-daemon-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    const std::string portFile = dir_ + "/port", log = dir_ + "/log";
    std::vector<std::string> args = prefix;
    args.insert(args.end(), {VELK_DEVD_PATH, "--listen", "127.0.0.1:0", "--port-file", portFile});
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;  // made before the fork: the child only calls what is safe there
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    for (auto end = std::chrono::steady_clock::now() + kStartLimit; std::chrono::steady_clock::now() < end;) {
        const std::string port = ReadAll(portFile);
        if (!port.empty()) {
            port_ = std::stoi(port);
            return;
        }
        if (int status = 0; waitpid(pid_, &status, WNOHANG) == pid_) {
            endedAtStart_ = status;
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

DaemonProcess::~DaemonProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaps the child, and makes sure it is gone before its directory is removed.
        waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

void DaemonProcess::Signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
}

std::optional<int> DaemonProcess::WaitExit(std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; pid_ > 0;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        // Tested after waitpid, so even a zero limit checks once.
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(kPoll);
    }
    return std::nullopt;
}

long DaemonProcess::PeakKb() const {
    std::istringstream status(ReadAll("/proc/" + std::to_string(pid_) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::string DaemonProcess::Log() const { return ReadAll(dir_ + "/log"); }

}  // namespace devd_test
