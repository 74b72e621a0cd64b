/*
 * Turns SIGTERM and SIGINT into an ordinary callback on the Qt event loop. The constructor blocks
 * both signals and opens a descriptor that reports them; alPedirse then watches it with a
 * notifier, and each wake-up takes one signal before running the action. Construct it before
 * starting other threads: a thread inherits the mask of its creator, and one that left the signals
 * unblocked could still receive them the usual way.
 */
#include "platform/SenalesTerminacion.h"

#include "platform/Errores.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

namespace zelvanto {

namespace {

sigset_t terminacion()
{
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    return s;
}

}  // namespace

// A descriptor readable once a signal is pending.
struct SenalesTerminacion::Espera {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> aviso;

    Espera() = default;
    ~Espera() { ::close(fd); }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;

    // Takes the pending signal: whether there was one.
    bool recoge() const
    {
        signalfd_siginfo info{};
        return ::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
    }
};

SenalesTerminacion::SenalesTerminacion() : espera_(std::make_unique<Espera>())
{
    const sigset_t s = terminacion();
    if (const int e = pthread_sigmask(SIG_BLOCK, &s, nullptr); e != 0) {
        throw Error(QStringLiteral("No se pudieron bloquear las señales: ") + TextoDelSistema(e));
    }
    // The signals are already blocked here; otherwise their default action could end the process
    // before the descriptor was read.
    espera_->fd = signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
    if (espera_->fd < 0) {
        // Kept before the mask is undone, as a later call may change errno.
        const int e = errno;
        pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
        throw Error(QStringLiteral("No se pudo esperar las señales: ") + TextoDelSistema(e));
    }
}

SenalesTerminacion::~SenalesTerminacion() = default;

void SenalesTerminacion::alPedirse(QObject* contexto, std::function<void()> accion)
{
    espera_->aviso = std::make_unique<QSocketNotifier>(espera_->fd, QSocketNotifier::Read);
    QObject::connect(espera_->aviso.get(), &QSocketNotifier::activated, contexto,
                     [espera = espera_.get(), accion = std::move(accion)] {
                         // The read does not block: if nothing is pending, the action does not
                         // run.
                         if (espera->recoge()) {
                             accion();
                         }
                     });
}

}  // namespace zelvanto
