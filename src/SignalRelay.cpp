#include "SignalRelay.h"

#include <signal.h>

namespace {

const int kRelayed[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kCount = sizeof kRelayed / sizeof kRelayed[0];

volatile sig_atomic_t gChild = 0;
volatile sig_atomic_t gSignal = 0;
struct sigaction gSaved[kCount];
bool gInstalled[kCount];

void Relay(int sig) {
    gSignal = sig;
    if (gChild > 0) kill(static_cast<pid_t>(gChild), sig);
}

}  // namespace

SignalRelay::SignalRelay() {
    gChild = 0;
    gSignal = 0;
    struct sigaction relay = {};
    relay.sa_handler = Relay;
    sigemptyset(&relay.sa_mask);
    for (int i = 0; i < kCount; ++i) {
        gInstalled[i] = false;
        if (sigaction(kRelayed[i], nullptr, &gSaved[i]) != 0 || gSaved[i].sa_handler == SIG_IGN) continue;
        gInstalled[i] = sigaction(kRelayed[i], &relay, nullptr) == 0;
    }
}

// A signal that came after endIfSignalled() would otherwise be lost: the
// next request's relay starts afresh.
SignalRelay::~SignalRelay() {
    gChild = 0;
    for (int i = 0; i < kCount; ++i)
        if (gInstalled[i]) sigaction(kRelayed[i], &gSaved[i], nullptr);
    endIfSignalled();
}

void SignalRelay::relayTo(pid_t child) {
    gChild = child;
    if (gSignal) kill(child, gSignal);
}

void SignalRelay::endIfSignalled() {
    const int sig = gSignal;
    if (!sig) return;
    gChild = 0;
    signal(sig, SIG_DFL);
    raise(sig);
}
