/*
 * Drives a private tmux server by starting the tmux command once for each action and collecting
 * what it prints. The constructor picks a socket name and opens the detached session "t", which
 * the later calls target; the destructor ends the server. What runs in the pane draws in its own
 * time, so waitFor takes a fresh screen each round.
 */
#include "TmuxPane.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);

// The process id keeps apart test programs that run at the same time, the counter the panes within
// one.
std::string NewSocketName() {
    static std::atomic<int> count{0};
    return "velk-test-" + std::to_string(getpid()) + "-" + std::to_string(count++);
}

}  // namespace

std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    // A single quote can't stand inside single quotes, so it closes them, adds an escaped one and
    // reopens: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TmuxPane::TmuxPane(int columns, int rows, const std::string& command) : socket_(NewSocketName()) {
    run({"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y", std::to_string(rows), command});
}

TmuxPane::~TmuxPane() { run({"kill-server"}); }

std::string TmuxPane::run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the read loop below would never see the end of the
    // output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start tmux");
    }
    std::string out;
    char buf[4096];
    // Reads to the end before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

std::vector<std::string> TmuxPane::screen() const {
    std::istringstream lines(run({"capture-pane", "-p", "-t", "t"}));
    std::vector<std::string> rows;
    // A blank row gives npos, and npos + 1 is 0, so it stays in place as an empty string.
    for (std::string line; std::getline(lines, line);) rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return rows;
}

std::pair<int, int> TmuxPane::cursor() const {
    std::istringstream place(run({"display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}"}));
    // Stays -1, -1 when tmux prints nothing.
    std::pair<int, int> at{-1, -1};
    place >> at.first >> at.second;
    return at;
}

void TmuxPane::resize(int columns) { run({"resize-window", "-t", "t", "-x", std::to_string(columns)}); }

void TmuxPane::sendKeys(const std::string& keys) { run({"send-keys", "-t", "t", keys}); }

bool TmuxPane::waitFor(const std::function<bool(const std::vector<std::string>&)>& ready,
                       std::chrono::milliseconds bound) const {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // Looks before checking the time, so even a zero bound gets one look.
        if (ready(screen())) return true;
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(kPoll);
    }
}
