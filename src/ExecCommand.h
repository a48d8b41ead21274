#pragma once
#include <cstddef>
#include <string>

#include "ApiRequest.h"

// The kernel passes at most 32 pages to one argument, its NUL included.
constexpr std::size_t kMaxArgument = 131071;

// What became of one run of curl.
struct CurlResult {
    std::string reply;      // all curl wrote to standard output; empty when timed out
    bool timedOut = false;  // the time limit ran out and curl was ended
    // curl's exit status when it ended by itself; 128 + the signal when a
    // signal from elsewhere ended it (as a shell reports it).
    int exitStatus = 0;
};

// Runs curl for the request (no shell) and returns what it wrote and how it
// ended. Before anything is started, an address that is not a daemon address
// throws Failure("invalid daemon address: ...") (RefuseInvalidAddress), and an
// argument longer than the system passes to a program throws
// Failure("popen() failed!", reason); "curl: not found" when curl cannot be
// executed, "popen() failed!" when the pipe or the process cannot be made.
// The run ends when curl ends, even while a process it left holds its output.
// After timeoutSeconds (0: no limit) curl is ended and the reply is empty.
// A reply past kMaxReply ends curl the same way and throws
// InvalidResponse("the reply is larger than " + Mebibytes(kMaxReply)). A termination signal
// that comes meanwhile goes to curl too, and ends the run once curl is reaped
// (SignalRelay).
CurlResult ExecCommand(const ApiRequest& request, int timeoutSeconds = 0);

// What ExecCommand refuses before anything is started, as it refuses it.
void RefuseUnrunnable(const ApiRequest& request);

// True when "curl" resolves on the search path, as execvp would find it, to an
// executable regular file. Starts no process.
bool CurlAvailable();
