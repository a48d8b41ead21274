#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "RunCli.h"

// RunCli for a run that would wait for ever on a daemon that never answers:
// once `bound` has passed, the curl that the client started is ended from
// outside. Should the client still not end a few seconds later, it is
// killed, so the test ends by a signal.
CliRun RunCliEndingCurlAfter(const std::vector<std::string>& args, std::chrono::milliseconds bound);

// RunCli that sends sig to the client itself, as a user's kill would, once
// `ready` holds (e.g. the daemon has read the request). Should the client
// not end a few seconds later, it is killed (SIGKILL), so the test ends.
CliRun RunCliSignalledWhen(const std::vector<std::string>& args, int sig, const std::function<bool()>& ready,
                           const RunSetup& setup = {}, const EnvChanges& env = {});

// RunCli that stops the client once `ready` holds, as SIGSTOP does, and with
// withCurl its curl too, as Ctrl-Z stops both; `stopped` later both go on
// (SIGCONT). Should the client not end a few seconds after, it is killed.
CliRun RunCliStoppedWhen(const std::vector<std::string>& args, const std::function<bool()>& ready,
                         std::chrono::milliseconds stopped, bool withCurl);

// The processes whose command line holds text, e.g. a daemon's address.
std::vector<int> ProcessesNaming(const std::string& text);
