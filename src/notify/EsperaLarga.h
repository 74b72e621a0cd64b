#pragma once

#include <QString>

#include <functional>

namespace zelvanto {

// A call that blocks for as long as a peer takes to answer (the scale library, the mail server).
// The desktop runs it off the main thread and shows `que` with progress while the window stays
// live; elsewhere it is simply called. The call must not touch the ports: it runs on another
// thread. An exception it throws reaches the caller.
class EsperaLarga {
public:
    virtual ~EsperaLarga() = default;
    virtual void espera(const QString& que, const std::function<void()>& llamada) = 0;
};

// Waits where it stands: the single runs and the tests.
class EsperaDirecta : public EsperaLarga {
public:
    void espera(const QString& /*que*/, const std::function<void()>& llamada) override { llamada(); }
};

// Runs the call on a thread of its own while a local event loop turns, so the program's timers
// (the sign of life, the daily hour, the listener's heartbeat) and the listener's word keep coming
// during a send that lasts many minutes: the service. Returns once the call has ended.
class EsperaConBucle : public EsperaLarga {
public:
    void espera(const QString& que, const std::function<void()>& llamada) override;
};

}  // namespace zelvanto
