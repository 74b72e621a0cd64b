#include "platform/SenalesTerminacion.h"

#include "platform/Errores.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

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

SenalesTerminacion::SenalesTerminacion()
{
    const sigset_t s = terminacion();
    if (const int e = pthread_sigmask(SIG_BLOCK, &s, nullptr); e != 0) {
        throw Error(QStringLiteral("No se pudieron bloquear las señales: ") + TextoDelSistema(e));
    }
    fd_ = signalfd(-1, &s, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        const int e = errno;
        pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
        throw Error(QStringLiteral("No se pudo esperar las señales: ") + TextoDelSistema(e));
    }
}

SenalesTerminacion::~SenalesTerminacion()
{
    ::close(fd_);
}

int SenalesTerminacion::recoge()
{
    signalfd_siginfo info{};
    const ssize_t n = ::read(fd_, &info, sizeof info);
    return n == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
}

}  // namespace zelvanto
