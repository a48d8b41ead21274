#pragma once
#include <sys/types.h>

#include <chrono>

// While curl runs, SIGTERM, SIGINT, SIGHUP and SIGQUIT sent to this process
// are passed on to curl, so that none of them leaves curl running on its own.
// A signal ignored at start stays ignored. Once curl is reaped, the run ends
// by the signal it got, as its default action would end it. Between two
// requests, a relay ends a pause (sleepUntil) the same way.
class SignalRelay {
public:
    SignalRelay();
    ~SignalRelay();
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

    // From now on signals go to child; one that came before is sent at once.
    void relayTo(pid_t child);
    // Call after the child is reaped: re-raises a signal that came meanwhile.
    void endIfSignalled();

    // Sleeps until then on the monotonic clock, or less: a signal that came
    // already, or that comes meanwhile, ends the sleep at once. Call
    // endIfSignalled() after it.
    void sleepUntil(std::chrono::steady_clock::time_point then);

    // What runs just before a signal ends the run (nullptr: nothing), so that
    // what the run shows on a terminal can be tidied away first.
    static void BeforeEnding(void (*tidy)());
};
