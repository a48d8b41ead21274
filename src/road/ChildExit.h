#pragma once
#include <sys/types.h>

// Tells when a child process has ended, without reaping it, so that the
// child's exit and its output can be waited for together: a process it left
// behind may hold its output open for long after.
class ChildExit {
public:
    // usePidfd false keeps to ended() alone, as on a kernel without pidfds.
    explicit ChildExit(pid_t pid, bool usePidfd = true);
    ~ChildExit();
    ChildExit(const ChildExit&) = delete;
    ChildExit& operator=(const ChildExit&) = delete;

    // A descriptor that poll finds readable once the child has ended; -1
    // where the kernel has none, and then only ended() tells.
    int fd() const { return fd_; }
    bool ended() const;

private:
    pid_t pid_;
    int fd_ = -1;
};
