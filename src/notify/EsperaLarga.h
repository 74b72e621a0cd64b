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

// Waits where it stands: the headless modes and the tests.
class EsperaDirecta : public EsperaLarga {
public:
    void espera(const QString& /*que*/, const std::function<void()>& llamada) override { llamada(); }
};

}  // namespace zelvanto
