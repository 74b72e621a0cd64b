/*
 * Makes one TCP connection attempt with a time limit and reports how it ended. The host is
 * resolved, a non-blocking socket starts connecting, and poll waits for the outcome up to plazoMs.
 * Failures come back as values of IntentoTcp, with the system's text where there is one.
 */
#include "platform/ConexionTcp.h"

#include "platform/Errores.h"
#include "platform/posix/Descriptor.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

namespace zelvanto {

namespace {

struct LiberaDirecciones {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

IntentoTcp falla(int error)
{
    return {IntentoTcp::Fin::Fallo, TextoDelSistema(error)};
}

}  // namespace

IntentoTcp IntentaConexionTcp(const QString& host, int puerto, int plazoMs)
{
    addrinfo pista{};
    // Accepts both IPv4 and IPv6 addresses.
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* crudo = nullptr;
    const int r = getaddrinfo(host.toUtf8().constData(), QByteArray::number(puerto).constData(), &pista, &crudo);
    if (r != 0) {
        return {IntentoTcp::Fin::SinNombre, QString::fromLocal8Bit(gai_strerror(r))};
    }
    // Owns the list from here on, so each return below frees it; crudo stays usable until then.
    const std::unique_ptr<addrinfo, LiberaDirecciones> direcciones(crudo);
    const Descriptor s(::socket(crudo->ai_family, crudo->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (s.get() < 0) {
        return falla(errno);
    }
    if (::connect(s.get(), crudo->ai_addr, crudo->ai_addrlen) == 0) {
        return {IntentoTcp::Fin::Acepto, {}};
    }
    // EINPROGRESS is the normal answer of a non-blocking connect that is still under way; any
    // other error is final.
    if (errno != EINPROGRESS) {
        return falla(errno);
    }
    pollfd p{s.get(), POLLOUT, 0};
    const int listo = ::poll(&p, 1, plazoMs);
    if (listo == 0) {
        return {IntentoTcp::Fin::SinRespuesta, {}};
    }
    // A writable socket means only that the attempt has ended. SO_ERROR tells how: 0 is a
    // connection, while ECONNREFUSED, for one, becomes Fallo with its text.
    int error = 0;
    socklen_t largo = sizeof error;
    if (listo < 0 || ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &largo) != 0) {
        return falla(errno);
    }
    return error == 0 ? IntentoTcp{IntentoTcp::Fin::Acepto, {}} : falla(error);
}

}  // namespace zelvanto
