// The least a program can do to answer through curl: start it once with the
// arguments velk-cli gives the account status query, read what it prints and
// write it out. velk-cli is weighed against this program.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    char curl[] = "curl";
    char silent[] = "-s";
    char* args[] = {curl, silent, argv[1], nullptr};
    int fds[2];
    if (pipe(fds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid;
    if (posix_spawnp(&pid, curl, &actions, nullptr, args, environ) != 0) return 1;
    close(fds[1]);
    static char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(STDOUT_FILENO, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) return 1;
            if (put > 0) done += put;
        }
    }
    close(fds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return 0;
}
