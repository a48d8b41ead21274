#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// One run of the real velk-cli binary.
// What a run prints on standard output when no reply came.
inline const std::string kNoResponse = "No response from the server.\n";

struct CliRun {
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error: empty but for a write error or, on a terminal, a progress line
    int code = -1;    // exit code, or -1 when ended by a signal
    int signal = 0;   // the signal that ended it, if any
};

// A run's arguments, as typed after the program name.
using Args = std::vector<std::string>;

// Environment changes for one run: a value sets, nullopt unsets. LANG and
// VELK_ADDRESS are unset unless given, so runs do not depend on the caller's
// locale or daemon.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

CliRun RunCli(const std::vector<std::string>& args, const EnvChanges& env = {});

// Where a run's standard output goes.
enum class OutputTo {
    Pipe,      // read back into CliRun::out, as RunCli does
    Terminal,  // a pseudo-terminal in raw mode, read back byte for byte
    Full,      // /dev/full: every write fails with ENOSPC
    Closed,    // descriptor 1 closed at start
};

// RunCli with standard output sent where `to` says; out stays empty for
// Full and Closed.
CliRun RunCliOutputTo(OutputTo to, const std::vector<std::string>& args, const EnvChanges& env = {});

// Where a run's output goes and what it reads.
struct RunSetup {
    OutputTo out = OutputTo::Pipe;
    OutputTo err = OutputTo::Pipe;     // Pipe or Terminal, read back into CliRun::err
    std::optional<std::string> input;  // standard input; nullopt: /dev/null
};

CliRun RunCliWith(const RunSetup& setup, const std::vector<std::string>& args, const EnvChanges& env = {});

// The arguments of a run against the daemon at address: "--address" first.
std::vector<std::string> AtDaemon(const std::string& address, const std::vector<std::string>& args);

// The path of the binary under test.
std::string CliPath();
