#pragma once
#include <string>

#include "RunCli.h"
#include "TempFolder.h"

// A "curl" of the test's own for a run: a shell script, first on its search
// path. The script runs in its own folder (FAKE), which it may write to.
class FakeCurl {
public:
    explicit FakeCurl(const std::string& script);

    // The run's environment: the script's folder before the usual PATH.
    EnvChanges env() const;
    // A file the script wrote.
    std::string read(const std::string& name) const { return folder_.read(name); }

private:
    TempFolder folder_;
};

// The real curl, as execvp finds it on this process's search path.
std::string RealCurl();
