#pragma once

// Notes SIGCONT while it lives. A run stopped by job control (Ctrl-Z, then
// fg) can be continued after its deadline together with its curl, whose
// reply may be waiting on the socket: seeing the continue lets the run give
// curl a moment before calling it no reply. The signal's own action (go on
// running) is unchanged; the former handling is restored at the end.
class ResumeWatch {
public:
    ResumeWatch();
    ~ResumeWatch();
    ResumeWatch(const ResumeWatch&) = delete;
    ResumeWatch& operator=(const ResumeWatch&) = delete;

    // True once for every continue (or several) since the last call.
    bool resumed();
};
