#pragma once
#include <sys/types.h>

// While curl runs, SIGTERM, SIGINT, SIGHUP and SIGQUIT sent to this process
// are passed on to curl, so that none of them leaves curl running on its own.
// A signal ignored at start stays ignored. Once curl is reaped, the run ends
// by the signal it got, as its default action would end it.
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
};
