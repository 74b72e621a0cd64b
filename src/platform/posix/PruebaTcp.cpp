/*
 * Tries a TCP connection to each destination of a list and gives back, in the same order, an empty
 * text for one that accepted or the reason in words for one that did not. Each destination gets a
 * thread that runs the whole attempt: resolve the name, open a non-blocking socket, connect and
 * wait. The threads write only to the list of reasons, each in the slot of its own index, so they
 * need no lock.
 */
#include "platform/PruebaTcp.h"

#include "platform/Errores.h"
#include "platform/posix/Descriptor.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace zelvanto {

namespace {

struct LiberaDirecciones {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

QString prueba(const DestinoTcp& d, int plazoMs)
{
    if (d.host.isEmpty() || d.puerto <= 0 || d.puerto > 65535) {
        return QStringLiteral("sin dirección o puerto");
    }
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* crudo = nullptr;
    const int r = getaddrinfo(d.host.toUtf8().constData(), QByteArray::number(d.puerto).constData(), &pista, &crudo);
    if (r != 0) {
        return QStringLiteral("no se encontró %1: %2").arg(d.host, QString::fromLocal8Bit(gai_strerror(r)));
    }
    const std::unique_ptr<addrinfo, LiberaDirecciones> direcciones(crudo);
    const Descriptor s(::socket(crudo->ai_family, crudo->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (s.get() < 0) {
        return TextoDelSistema(errno);
    }
    // The socket does not block, so a connection still under way answers EINPROGRESS and poll does
    // the waiting, bounded by plazoMs.
    if (::connect(s.get(), crudo->ai_addr, crudo->ai_addrlen) == 0) {
        return {};
    }
    if (errno != EINPROGRESS) {
        return TextoDelSistema(errno);
    }
    pollfd p{s.get(), POLLOUT, 0};
    const int listo = ::poll(&p, 1, plazoMs);
    if (listo == 0) {
        return QStringLiteral("no respondió en %1 s").arg(plazoMs / 1000.0, 0, 'g', 2);
    }
    // Writable only means that the attempt is over: SO_ERROR tells a connection (0) from a
    // refusal.
    int error = 0;
    socklen_t largo = sizeof error;
    if (listo < 0 || ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &largo) != 0) {
        return TextoDelSistema(errno);
    }
    return error == 0 ? QString() : TextoDelSistema(error);
}

}  // namespace

std::vector<QString> PruebaConexionesTcp(const std::vector<DestinoTcp>& destinos, int plazoMs)
{
    // One thread each, all at once: the slowest bounds the whole.
    std::vector<QString> motivos(destinos.size());
    std::vector<std::thread> hilos;
    hilos.reserve(destinos.size());
    for (size_t i = 0; i < destinos.size(); ++i) {
        hilos.emplace_back([&, i] { motivos[i] = prueba(destinos[i], plazoMs); });
    }
    // The threads hold references to motivos and to the caller's list, so all must end before this
    // returns.
    for (std::thread& h : hilos) {
        h.join();
    }
    return motivos;
}

}  // namespace zelvanto
