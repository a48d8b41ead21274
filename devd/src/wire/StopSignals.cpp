#include "StopSignals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

#include "Log.h"

namespace devd {

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// The line, if standard error takes it now: the start-up may be stuck on it.
void TryLog(const std::string& line) {
    pollfd p{2, POLLOUT, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT)) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t n = ::write(2, text.data(), text.size());
    }
}

}  // namespace

StopSignals::StopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Detached: it waits for a signal that may never come, to the process's end.
    std::thread([this] { Take(); }).detach();
}

void StopSignals::Serving(int stopFd) {
    std::lock_guard<std::mutex> lock(mutex_);
    stopFd_ = stopFd;
}

void StopSignals::Stopped() { std::lock_guard<std::mutex> lock(mutex_); }

void StopSignals::Take() {
    const sigset_t set = StopSet();
    int sig = 0;
    sigwait(&set, &sig);
    const std::string line = std::string("velk-devd: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping";
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopFd_ < 0) {
        TryLog(line);
        ::_exit(0);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    Log(line);
}

}  // namespace devd
