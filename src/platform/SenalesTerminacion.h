#pragma once

namespace zelvanto {

// SIGTERM and SIGINT taken out of asynchronous delivery: they wait on a descriptor that becomes
// readable, so the program ends at a point of its own choosing (after the running cycle) instead
// of wherever the signal lands. Make it before any thread starts, since threads inherit the blocked
// set. They stay blocked after this object is gone, so that a second signal cannot cut the orderly
// end short.
class SenalesTerminacion {
public:
    SenalesTerminacion();
    ~SenalesTerminacion();
    SenalesTerminacion(const SenalesTerminacion&) = delete;
    SenalesTerminacion& operator=(const SenalesTerminacion&) = delete;

    // Readable once a signal is pending.
    int descriptor() const { return fd_; }
    // Takes the pending signal; returns its number, or 0 when none was pending.
    int recoge();

private:
    int fd_ = -1;
};

}  // namespace zelvanto
