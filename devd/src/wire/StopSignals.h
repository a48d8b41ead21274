// SIGINT and SIGTERM, from the first line of main to the end: blocked in
// every thread and taken by one thread of their own. Until the daemon
// serves, one ends the process at once (exit status 0), whatever the
// start-up waits for (a slow disk, a log that nobody reads); from then on it
// sets the stop eventfd, which ends the accept loop and every wait. It lives
// to the end of the process, as its thread does.
#pragma once
#include <mutex>

namespace devd {

class StopSignals {
public:
    // Before any other thread starts.
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // From now on a stop signal sets `stopFd`.
    void Serving(int stopFd);
    // Once the daemon has stopped: waits for the stop's log line to be written.
    void Stopped();

private:
    void Take();

    std::mutex mutex_;
    int stopFd_ = -1;
};

}  // namespace devd
