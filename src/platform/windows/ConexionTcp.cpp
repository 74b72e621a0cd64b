/*
 * Makes one TCP connection attempt with a time limit and tells how it ended: accepted, name not
 * resolved, no answer in time, or failed with Windows' words. The attempt resolves the host, sets
 * a socket to non-blocking, starts the connection and waits in select; the socket is closed on the
 * way out, so this is a test and not a connection to use. The limit covers that wait, not the name
 * lookup.
 */
#include "platform/ConexionTcp.h"

#include "platform/windows/ErrorWindows.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>

namespace zelvanto {

namespace {

// Winsock is started once for the process and stays up while it runs.
bool WinsockListo()
{
    // A local static is initialised once even if several threads arrive together; the others wait
    // for the result.
    static const bool listo = [] {
        WSADATA datos{};
        return ::WSAStartup(MAKEWORD(2, 2), &datos) == 0;
    }();
    return listo;
}

struct LiberaDirecciones {
    void operator()(ADDRINFOW* a) const { ::FreeAddrInfoW(a); }
};

// A socket closed when it goes.
class Zocalo {
public:
    explicit Zocalo(SOCKET s) : s_(s) {}
    ~Zocalo()
    {
        if (s_ != INVALID_SOCKET) {
            ::closesocket(s_);
        }
    }
    Zocalo(const Zocalo&) = delete;
    Zocalo& operator=(const Zocalo&) = delete;
    SOCKET get() const { return s_; }

private:
    SOCKET s_;
};

IntentoTcp falla(int error)
{
    return {IntentoTcp::Fin::Fallo, TextoDeWindows(static_cast<DWORD>(error))};
}

}  // namespace

IntentoTcp IntentaConexionTcp(const QString& host, int puerto, int plazoMs)
{
    if (!WinsockListo()) {
        return falla(::WSAGetLastError());
    }
    ADDRINFOW pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    ADDRINFOW* crudo = nullptr;
    const int r =
        ::GetAddrInfoW(host.toStdWString().c_str(), QString::number(puerto).toStdWString().c_str(), &pista, &crudo);
    if (r != 0) {
        return {IntentoTcp::Fin::SinNombre, TextoDeWindows(static_cast<DWORD>(r))};
    }
    // The first address is used below through crudo, which stays good while this owner lives.
    const std::unique_ptr<ADDRINFOW, LiberaDirecciones> direcciones(crudo);
    // Child processes do not inherit the socket; an inherited copy would keep it open after this
    // one closes it.
    const Zocalo s(
        ::WSASocketW(crudo->ai_family, crudo->ai_socktype, crudo->ai_protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
    if (s.get() == INVALID_SOCKET) {
        return falla(::WSAGetLastError());
    }
    u_long sinBloqueo = 1;
    if (::ioctlsocket(s.get(), FIONBIO, &sinBloqueo) != 0) {
        return falla(::WSAGetLastError());
    }
    if (::connect(s.get(), crudo->ai_addr, static_cast<int>(crudo->ai_addrlen)) == 0) {
        return {IntentoTcp::Fin::Acepto, {}};
    }
    // WSAEWOULDBLOCK only says that the connection is under way; any other code is final.
    if (const int e = ::WSAGetLastError(); e != WSAEWOULDBLOCK) {
        return falla(e);
    }
    // Writable: connected; in the exceptions: refused or failed, as SO_ERROR says.
    fd_set escritura;
    fd_set fallos;
    FD_ZERO(&escritura);
    FD_ZERO(&fallos);
    FD_SET(s.get(), &escritura);
    FD_SET(s.get(), &fallos);
    // Seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 µs.
    timeval plazo{plazoMs / 1000, (plazoMs % 1000) * 1000};
    // Windows ignores the first argument. A failed connection shows in the exception set, so
    // without that set a refusal would look like silence until the limit.
    const int listo = ::select(0, nullptr, &escritura, &fallos, &plazo);
    if (listo == 0) {
        return {IntentoTcp::Fin::SinRespuesta, {}};
    }
    if (listo == SOCKET_ERROR) {
        return falla(::WSAGetLastError());
    }
    int error = 0;
    int largo = sizeof error;
    if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &largo) != 0) {
        return falla(::WSAGetLastError());
    }
    return error == 0 && FD_ISSET(s.get(), &escritura) ? IntentoTcp{IntentoTcp::Fin::Acepto, {}} : falla(error);
}

}  // namespace zelvanto
