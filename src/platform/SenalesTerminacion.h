#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace zelvanto {

// The system's request to end (SIGTERM and SIGINT; on Windows Ctrl+C, the console closed, the
// session ending) taken out of asynchronous delivery: the program hears it on its event loop and
// ends at a point of its own choosing (after the running cycle) instead of wherever it lands. Make
// it before any thread starts, since threads inherit the blocked signals. They stay blocked after
// this object is gone, so that a second request cannot cut the orderly end short. On Windows a
// program the service control manager started runs as that service, and its stop is a request too.
class SenalesTerminacion {
public:
    SenalesTerminacion();
    ~SenalesTerminacion();
    SenalesTerminacion(const SenalesTerminacion&) = delete;
    SenalesTerminacion& operator=(const SenalesTerminacion&) = delete;

    // From now on each request calls `accion` on the event loop of `contexto`'s thread; once the
    // application object exists.
    void alPedirse(QObject* contexto, std::function<void()> accion);

private:
    struct Espera;
    std::unique_ptr<Espera> espera_;
};

}  // namespace zelvanto
