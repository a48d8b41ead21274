// A velk-devd process on a free loopback port, for the tests that need the
// real daemon; killed at the end if it still runs. Its log goes to a file.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace devd_test {

class DaemonProcess {
public:
    // `prefix`: a command that runs the daemon, given its command line after its own.
    explicit DaemonProcess(const std::vector<std::string>& options = {}, const std::vector<std::string>& prefix = {});
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    int Port() const { return port_; }  // 0 when it did not start
    pid_t Pid() const { return pid_; }
    // The wait status of a daemon that ended before it listened.
    std::optional<int> EndedAtStart() const { return endedAtStart_; }
    void Signal(int sig) const;
    // The wait status once it has ended, waiting at most `limit`.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    // The most memory it has held so far (VmHWM), in kB.
    long PeakKb() const;
    std::string Log() const;

private:
    std::string dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::optional<int> endedAtStart_;
};

}  // namespace devd_test
