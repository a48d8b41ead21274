// The reading of curl's output ends once curl has, whether the kernel tells
// by a descriptor or only when asked, and whatever else holds the pipe.
#include "ReplyReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"

extern char** environ;

namespace {

// A shell that writes text, leaves a process holding its output, and ends.
pid_t SpawnLeavingAHolder(int stdoutFd, const TempFolder& folder) {
    std::string script = "printf reply; sleep 30 </dev/null 2>/dev/null & echo $! > '" + folder.file("holder") + "'";
    std::vector<std::string> args = {"sh", "-c", script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    pid_t pid = -1;
    posix_spawnp(&pid, "sh", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

TEST(ReplyReader, EndsWithTheChildEitherWayOfTelling) {
    for (const bool pidfd : {true, false}) {
        SCOPED_TRACE(pidfd ? "descriptor" : "asked");
        const TempFolder folder;
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const pid_t pid = SpawnLeavingAHolder(fds[1], folder);
        close(fds[1]);
        ASSERT_GT(pid, 0);
        std::string reply;
        ReadEnd end;
        {
            const ChildExit exit(pid, pidfd);
            EXPECT_EQ(exit.fd() >= 0, pidfd);
            Deadline none(0);
            end = ReadReply(fds[0], exit, none, reply);
        }
        close(fds[0]);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);  // ended, not reaped by the reading
        const int holder = std::atoi(folder.read("holder").c_str());
        if (holder > 0) kill(holder, SIGKILL);
        EXPECT_GT(holder, 0);
        EXPECT_EQ(end, ReadEnd::kComplete);
        EXPECT_EQ(reply, "reply");
    }
}

}  // namespace
