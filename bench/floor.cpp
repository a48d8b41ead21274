// The least a program can do to answer through curl: start it once with the
// arguments velk-cli gives the account status query, read what it prints and
// write it out. velk-cli is weighed against this program.
//
//   velk-floor URL          passes each read on as it comes
//   velk-floor --held URL   holds the whole reply first, as velk-cli must,
//                           then writes it at once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr size_t kRead = 1 << 16;
// velk-cli's bound on a reply, and one read more.
constexpr size_t kMostHeld = (size_t{64} << 20) + kRead;

bool WriteAll(const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        ssize_t put = write(STDOUT_FILENO, data + done, size - done);
        if (put < 0 && errno != EINTR) return false;
        if (put > 0) done += static_cast<size_t>(put);
    }
    return true;
}

// Reads the pipe to its end into room (size bytes), passing each read on
// unless held; returns what it holds, or -1.
ssize_t Pass(int fd, char* room, size_t size, bool held) {
    size_t used = 0;
    for (;;) {
        if (used == size && !held) used = 0;
        if (used == size) return -1;
        ssize_t got = read(fd, room + used, size - used < kRead ? size - used : kRead);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return static_cast<ssize_t>(used);
        if (!held && !WriteAll(room + used, static_cast<size_t>(got))) return -1;
        used += static_cast<size_t>(got);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool held = argc == 3 && std::strcmp(argv[1], "--held") == 0;
    if (argc != 2 && !held) return 2;
    char curl[] = "curl";
    char silent[] = "-s";
    char* args[] = {curl, silent, argv[argc - 1], nullptr};
    int fds[2];
    if (pipe(fds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid;
    if (posix_spawnp(&pid, curl, &actions, nullptr, args, environ) != 0) return 1;
    close(fds[1]);
    static char buffer[kRead];
    const size_t size = held ? kMostHeld : sizeof buffer;
    char* room = held ? static_cast<char*>(std::malloc(size)) : buffer;
    if (!room) return 1;
    const ssize_t kept = Pass(fds[0], room, size, held);
    close(fds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (kept < 0 || (held && !WriteAll(room, static_cast<size_t>(kept)))) return 1;
    return 0;
}
