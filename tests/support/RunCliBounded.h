#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "RunCli.h"

// RunCli for a run that would wait for ever on a daemon that never answers:
// once `bound` has passed, the curl that the client started is ended from
// outside (the client has no time limit of its own). Should the client still
// not end a few seconds later, it is killed, so the test ends by a signal.
CliRun RunCliEndingCurlAfter(const std::vector<std::string>& args, std::chrono::milliseconds bound);
