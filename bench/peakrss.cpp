// velk-peakrss BYTES COMMAND...
//
// Runs the command once and prints its peak resident size, in MB and as a
// multiple of BYTES (the size of the reply it handled).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Spawn.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velk-peakrss BYTES COMMAND...\n");
        return 2;
    }
    const double bytes = std::atof(argv[1]);
    const RunResult run = RunQuiet(std::vector<std::string>(argv + 2, argv + argc));
    if (!run.ok || bytes <= 0) {
        std::fprintf(stderr, "velk-peakrss: the command failed\n");
        return 1;
    }
    const double peak = static_cast<double>(run.maxRssKb) * 1024;
    std::printf("peak resident size: %.1f MB for a %.1f MB reply, %.2f times its size\n", peak / 1e6, bytes / 1e6,
                peak / bytes);
    return 0;
}
