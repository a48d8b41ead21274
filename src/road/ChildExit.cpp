#include "ChildExit.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

ChildExit::ChildExit(pid_t pid, bool usePidfd) : pid_(pid) {
#ifdef SYS_pidfd_open
    // Close-on-exec by itself. The child is not reaped yet, so its pid cannot
    // have been taken by another process.
    if (usePidfd) fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    static_cast<void>(usePidfd);
#endif
}

ChildExit::~ChildExit() {
    if (fd_ >= 0) close(fd_);
}

bool ChildExit::ended() const {
    siginfo_t info{};
    int rc;
    while ((rc = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {}
    // A child that cannot be waited for is not there to wait for.
    return rc < 0 || info.si_pid == pid_;
}
