// devd-syncrate: what the disk under FILE's folder does for velk-devd's
// journal, for bench/devd-state to print beside the creations: one writer
// appending a record of RECORD bytes and syncing it (fdatasync), again and
// again for SECONDS.
//   devd-syncrate FILE SECONDS [RECORD]   prints "N syncs/s"
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: devd-syncrate FILE SECONDS [RECORD]\n");
        return 2;
    }
    const auto seconds = std::chrono::seconds(std::atoi(argv[2]));
    const std::string record(argc > 3 ? (size_t)std::atoi(argv[3]) : 600, 'x');
    const int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    long syncs = 0;
    const auto start = Clock::now(), end = start + seconds;
    for (; Clock::now() < end; ++syncs)
        if (write(fd, record.data(), record.size()) != (ssize_t)record.size() || fdatasync(fd) != 0) {
            std::perror(argv[1]);
            return 1;
        }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    close(fd);
    unlink(argv[1]);
    std::printf("%.0f syncs/s\n", (double)syncs / took);
    return 0;
}
