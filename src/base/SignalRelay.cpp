#include "SignalRelay.h"

#include <poll.h>
#include <signal.h>

namespace {

const int kRelayed[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kCount = sizeof kRelayed / sizeof kRelayed[0];

volatile sig_atomic_t gChild = 0;
volatile sig_atomic_t gSignal = 0;
struct sigaction gSaved[kCount];
bool gInstalled[kCount];
void (*gTidy)() = nullptr;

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
    if (gTidy) gTidy();
    signal(sig, SIG_DFL);
    raise(sig);
}

// The relayed signals stay blocked but while ppoll waits, so one that comes
// between the test and the wait still ends the wait.
void SignalRelay::sleepUntil(std::chrono::steady_clock::time_point then) {
    sigset_t relayed, before;
    sigemptyset(&relayed);
    for (const int sig : kRelayed) sigaddset(&relayed, sig);
    sigprocmask(SIG_BLOCK, &relayed, &before);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(then - std::chrono::steady_clock::now());
        if (gSignal || left.count() <= 0) break;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{static_cast<time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
        // A relative timeout: the kernel measures it on the monotonic clock.
        ppoll(nullptr, 0, &wait, &before);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void SignalRelay::BeforeEnding(void (*tidy)()) { gTidy = tidy; }
