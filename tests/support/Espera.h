#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace zelvanto::prueba {

// Lets the event loop run until `hecho` holds, at most `ms`; whether it holds. Every test that
// waits for something the program brings about waits through this, bounded.
inline bool HastaQue(const std::function<bool()>& hecho, int ms)
{
    const QDeadlineTimer limite(ms);
    while (!hecho() && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return hecho();
}

}  // namespace zelvanto::prueba
