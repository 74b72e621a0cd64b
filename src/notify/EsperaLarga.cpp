#include "notify/EsperaLarga.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace zelvanto {

void EsperaConBucle::espera(const QString& /*que*/, const std::function<void()>& llamada)
{
    std::exception_ptr error;
    QEventLoop bucle;
    // The thread wakes the loop when it is done; a queued call, so the loop is running by then.
    std::thread hilo([&] {
        try {
            llamada();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&bucle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Returns at once when the program is ending; the call is then waited for plainly.
    bucle.exec();
    hilo.join();
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace zelvanto
