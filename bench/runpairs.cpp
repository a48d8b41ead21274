// velk-runpairs ROUNDS MAX_SECONDS -- COMMAND... -- COMMAND... [-- COMMAND...]
//
// Runs the commands one after the other, round after round, each round
// starting with the next command so that none always goes first, and prints
// the median wall time of each and, for every pair, the median over rounds of
// the earlier command's time divided by the later one's. Ratios of neighbouring runs stay fair on a
// machine whose speed drifts. Stops after ROUNDS or MAX_SECONDS.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Spawn.h"

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Name(const std::vector<std::string>& command) {
    const std::string& program = command.front();
    return program.substr(program.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::string(argv[3]) != "--") {
        std::fprintf(stderr, "usage: velk-runpairs ROUNDS MAX_SECONDS -- COMMAND... -- COMMAND...\n");
        return 2;
    }
    const long rounds = std::atol(argv[1]);
    const double maxSeconds = std::atof(argv[2]);
    std::vector<std::vector<std::string>> commands;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--")
            commands.emplace_back();
        else
            commands.back().push_back(argv[i]);
    }
    if (commands.size() < 2 || std::any_of(commands.begin(), commands.end(), [](auto& c) { return c.empty(); })) {
        std::fprintf(stderr, "velk-runpairs: every command needs a program\n");
        return 2;
    }

    const std::size_t n = commands.size();
    std::vector<std::vector<double>> times(n);
    std::vector<std::vector<std::vector<double>>> ratios(n, std::vector<std::vector<double>>(n));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    long done = 0;
    for (; done < rounds && std::chrono::steady_clock::now() < deadline; ++done) {
        std::vector<double> round(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t which = (static_cast<std::size_t>(done) + k) % n;
            const RunResult run = RunQuiet(commands[which]);
            if (!run.ok) {
                std::fprintf(stderr, "velk-runpairs: %s failed\n", Name(commands[which]).c_str());
                return 1;
            }
            round[which] = run.seconds;
        }
        for (std::size_t a = 0; a < n; ++a) {
            times[a].push_back(round[a]);
            for (std::size_t b = a + 1; b < n; ++b) ratios[a][b].push_back(round[a] / round[b]);
        }
    }
    if (done == 0) return 1;

    std::printf("rounds: %ld\n", done);
    for (std::size_t k = 0; k < n; ++k)
        std::printf("median time %-16s %.3f ms\n", Name(commands[k]).c_str(), Median(times[k]) * 1000);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            std::printf("median ratio %s/%s: %.3f\n", Name(commands[a]).c_str(), Name(commands[b]).c_str(),
                        Median(ratios[a][b]));
    return 0;
}
