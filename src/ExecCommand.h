#pragma once
#include <string>

#include "ApiRequest.h"

// Runs curl for the request (no shell) and returns all it wrote to standard
// output. Throws Failure("curl: not found") when curl cannot be executed and
// Failure("popen() failed!") when the pipe or the process cannot be made.
// After timeoutSeconds (0: no limit) curl is ended and the reply is empty.
// A termination signal that comes meanwhile goes to curl too, and ends the
// run once curl is reaped (SignalRelay).
std::string ExecCommand(const ApiRequest& request, int timeoutSeconds = 0);

// True when "curl" resolves on the search path, as execvp would find it, to an
// executable regular file. Starts no process.
bool CurlAvailable();
