#pragma once
// Shared by the deal command tests: runs of the real binary against the
// stand-in daemon, and the paths it was sent to.
#include <string>
#include <vector>

#include "DaemonPaths.h"
#include "InvalidReply.h"
#include "RunAt.h"
#include "StandIn.h"

// "deal", the words, then the rest, run against the daemon.
inline CliRun RunDeal(const StandIn& daemon, const Args& words, const Args& rest = {}) {
    Args args{"deal"};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), rest.begin(), rest.end());
    return RunAt(daemon.address(), args);
}

// The path of every request the daemon received, in order.
inline std::vector<std::string> PathsSeen(const StandIn& daemon) {
    std::vector<std::string> paths;
    for (const auto& request : daemon.requests()) paths.push_back(request.path);
    return paths;
}
