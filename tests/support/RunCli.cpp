/*
 * Starts the real binary with posix_spawn, gathers what it writes and reports how it ended. RunCli
 * and RunCliOutputTo only fill in a RunSetup; RunCliWith does the work. It builds the argument and
 * environment arrays, opens an end for each stream, spawns, closes its own copies of the run's
 * ends, reads the output until it ends and then collects the exit status.
 */
#include "RunCli.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace {

// Names in changes are first dropped from the inherited environment, then those with a value are
// added back, so no name appears twice. Given LANG=C alone, the caller's LANG and VELK_ADDRESS
// both go and one LANG=C is appended.
std::vector<std::string> Environment(const EnvChanges& changes) {
    EnvChanges all = changes;
    // Nor on a daemon address the caller's shell names.
    for (const char* name : {"LANG", "VELK_ADDRESS"})
        if (!all.count(name)) all[name] = std::nullopt;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!all.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : all)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// The pointers lead into texts itself, so texts must outlive them and stay unchanged. The closing
// null marks the end of the array, as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> ptrs;
    for (auto& t : texts) ptrs.push_back(t.data());
    ptrs.push_back(nullptr);
    return ptrs;
}

std::string ReadAll(int fd) {
    std::string text;
    char buf[65536];
    for (ssize_t got; (got = read(fd, buf, sizeof buf)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buf, static_cast<std::size_t>(got));
    }
    return text;
}

// Reads each descriptor into its text until all of them are at their end,
// so that a run writing to both never waits on the one not being read.
void ReadAllOf(std::vector<std::pair<int, std::string*>> ends) {
    while (!ends.empty()) {
        std::vector<pollfd> ready;
        for (const auto& end : ends) ready.push_back({end.first, POLLIN, 0});
        if (poll(ready.data(), ready.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Goes from the last index down, so that an erase shifts only entries already handled and
        // ready[i] still matches ends[i] for the rest.
        for (std::size_t i = ready.size(); i-- > 0;) {
            if (!ready[i].revents) continue;
            char buf[65536];
            const ssize_t got = read(ends[i].first, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            // A terminal reads EIO once the run has closed it.
            if (got <= 0) {
                ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ends[i].second->append(buf, static_cast<std::size_t>(got));
        }
    }
}

// A file holding text, read from its start.
FILE* InputFile(const std::string& text) {
    FILE* file = std::tmpfile();
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size())
        throw std::runtime_error("input file");
    // Rewinding also flushes the buffered text to the file. The run shares this descriptor's
    // offset, so it would otherwise start reading at the end.
    std::rewind(file);
    return file;
}

// The two ends of a run's standard output: the run's own (-1: closed) and
// the one read back here (-1: none).
struct OutputEnds {
    int run = -1;
    int back = -1;
};

// Keeps the descriptor out of started programs. The copies that dup2 makes for the run do not
// carry the flag, so its standard streams stay open.
void CloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

// A pseudo-terminal in raw mode: no line end translation, so what is read
// back is what the run wrote.
OutputEnds Terminal() {
    int leader, follower;
    if (openpty(&leader, &follower, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    termios raw;
    tcgetattr(follower, &raw);
    cfmakeraw(&raw);
    tcsetattr(follower, TCSANOW, &raw);
    CloseOnExec(leader);
    CloseOnExec(follower);
    return {follower, leader};
}

OutputEnds Open(OutputTo to) {
    switch (to) {
        case OutputTo::Pipe: {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
            return {fds[1], fds[0]};
        }
        case OutputTo::Terminal: return Terminal();
        case OutputTo::Full: return {open("/dev/full", O_WRONLY | O_CLOEXEC), -1};
        case OutputTo::Closed: break;
    }
    // Both ends stay -1, which RunCliWith takes as an order to close descriptor 1.
    return {};
}

}  // namespace

std::string CliPath() { return VELK_CLI_PATH; }

std::vector<std::string> AtDaemon(const std::string& address, const std::vector<std::string>& args) {
    std::vector<std::string> all{"--address", address};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

CliRun RunCli(const std::vector<std::string>& args, const EnvChanges& env) {
    return RunCliOutputTo(OutputTo::Pipe, args, env);
}

CliRun RunCliOutputTo(OutputTo to, const std::vector<std::string>& args, const EnvChanges& env) {
    RunSetup setup;
    setup.out = to;
    return RunCliWith(setup, args, env);
}

CliRun RunCliWith(const RunSetup& setup, const std::vector<std::string>& args, const EnvChanges& env) {
    std::vector<std::string> argv{CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = Environment(env);
    auto argvPtrs = Pointers(argv);
    auto envPtrs = Pointers(envp);

    const OutputEnds out = Open(setup.out);
    const OutputEnds errTerminal = setup.err == OutputTo::Terminal ? Terminal() : OutputEnds{};
    // Unless a terminal is asked for, standard error goes to a temporary file, which cannot fill
    // up as a pipe can and so needs no reading while the run lasts.
    FILE* err = errTerminal.run < 0 ? std::tmpfile() : nullptr;
    FILE* input = setup.input ? InputFile(*setup.input) : nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out.run >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out.run, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, err ? fileno(err) : errTerminal.run, STDERR_FILENO);
    if (input) {
        posix_spawn_file_actions_adddup2(&actions, fileno(input), STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    pid_t pid;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPtrs.data(), envPtrs.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (input) std::fclose(input);
    // While a copy of the writing end is open here, the reading below never meets the end of the
    // output, even after the run has exited.
    for (const int runEnd : {out.run, errTerminal.run})
        if (runEnd >= 0) close(runEnd);

    CliRun run;
    std::vector<std::pair<int, std::string*>> readBack;
    if (out.back >= 0) readBack.push_back({out.back, &run.out});
    if (errTerminal.back >= 0) readBack.push_back({errTerminal.back, &run.err});
    // Must come before waitpid: a run that writes more than the pipe holds blocks until someone
    // reads, and so would never exit.
    ReadAllOf(readBack);
    for (const auto& end : readBack) close(end.first);
    int status = 0;
    waitpid(pid, &status, 0);
    // Only one of these two holds, so a run ended by a signal keeps code -1 and a normal exit
    // keeps signal 0.
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    if (err) {
        // The run's writes moved the offset it shares with this descriptor, so it has to go back
        // to the start before the text is read.
        std::rewind(err);
        run.err = ReadAll(fileno(err));
        std::fclose(err);
    }
    return run;
}
