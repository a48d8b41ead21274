#include "ResumeWatch.h"

#include <signal.h>

namespace {

volatile sig_atomic_t gResumed = 0;
struct sigaction gSaved;
bool gInstalled = false;

void NoteResume(int) { gResumed = 1; }

}  // namespace

ResumeWatch::ResumeWatch() {
    gResumed = 0;
    struct sigaction note = {};
    note.sa_handler = NoteResume;
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    gInstalled = sigaction(SIGCONT, &note, &gSaved) == 0;
}

ResumeWatch::~ResumeWatch() {
    if (gInstalled) sigaction(SIGCONT, &gSaved, nullptr);
    gInstalled = false;
}

bool ResumeWatch::resumed() {
    if (!gResumed) return false;
    gResumed = 0;
    return true;
}
