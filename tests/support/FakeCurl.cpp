/*
 * Puts a shell script in curl's place by writing it as an executable of that name into a temporary
 * folder, which env() sets ahead of the search path. RealCurl walks the unchanged path instead.
 */
#include "FakeCurl.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

std::string SearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
}

}  // namespace

FakeCurl::FakeCurl(const std::string& script) {
    folder_.write("curl", "#!/bin/sh\nFAKE='" + folder_.path() + "'\n" + script, 0755);
}

EnvChanges FakeCurl::env() const { return {{"PATH", folder_.path() + ":" + SearchPath()}}; }

std::string RealCurl() {
    const std::string dirs = SearchPath();
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        // The last folder has no colon after it; start then passes the size and the loop ends.
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/curl";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    throw std::runtime_error("no curl on the search path");
}
