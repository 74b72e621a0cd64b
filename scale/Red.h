#pragma once

// The stand-ins' sockets on both systems: BSD sockets on Linux, Winsock on Windows, behind the
// few calls they make.

#include <cstddef>
#include <string>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include "TextoErrno.h"
#endif

namespace red {

#ifdef _WIN32
using Enchufe = SOCKET;
inline constexpr Enchufe kNinguno = INVALID_SOCKET;

inline int ultimoError()
{
    return ::WSAGetLastError();
}

inline std::string textoDe(int error)
{
    char* texto = nullptr;
    const DWORD n =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&texto), 0, nullptr);
    std::string r = n == 0 ? "error " + std::to_string(error) : std::string(texto, n);
    ::LocalFree(texto);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ' || r.back() == '.')) {
        r.pop_back();
    }
    return r;
}

// Why a name was not found.
inline std::string textoDeBusqueda(int error)
{
    return ::gai_strerrorA(error);
}

// Winsock wants starting once per process; each user of the sockets holds one of these.
struct Inicio {
    Inicio()
    {
        WSADATA datos;
        ::WSAStartup(MAKEWORD(2, 2), &datos);
    }
    ~Inicio() { ::WSACleanup(); }
    Inicio(const Inicio&) = delete;
    Inicio& operator=(const Inicio&) = delete;
};

inline Enchufe abre(bool sinBloqueo)
{
    const Enchufe s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s != kNinguno && sinBloqueo) {
        u_long si = 1;
        ::ioctlsocket(s, FIONBIO, &si);
    }
    return s;
}

inline void cierra(Enchufe s)
{
    ::closesocket(s);
}

inline Enchufe acepta(Enchufe escucha)
{
    return ::accept(escucha, nullptr, nullptr);
}

inline bool conectando(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

inline bool reintenta(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINTR;
}

inline long envia(Enchufe s, const char* datos, size_t largo)
{
    return ::send(s, datos, static_cast<int>(largo), 0);
}

inline long recibe(Enchufe s, char* datos, size_t largo)
{
    return ::recv(s, datos, static_cast<int>(largo), 0);
}

inline int sondea(pollfd* vigiladas, size_t cuantas, int ms)
{
    return ::WSAPoll(vigiladas, static_cast<ULONG>(cuantas), ms);
}

// SO_REUSEADDR means another thing on Windows (taking a port in use); a closed port is free
// again at once there anyway.
inline void reutilizaDireccion(Enchufe /*s*/) {}
#else
using Enchufe = int;
inline constexpr Enchufe kNinguno = -1;

inline int ultimoError()
{
    return errno;
}

inline std::string textoDe(int error)
{
    return TextoErrno(error);
}

inline std::string textoDeBusqueda(int error)
{
    return ::gai_strerror(error);
}

// Nothing to start on Linux.
struct Inicio {
    Inicio() {}  // NOLINT(modernize-use-equals-default): a user-provided one, so its holder is "used"
};

inline Enchufe abre(bool sinBloqueo)
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (sinBloqueo ? SOCK_NONBLOCK : 0), 0);
}

inline void cierra(Enchufe s)
{
    ::close(s);
}

inline Enchufe acepta(Enchufe escucha)
{
    return ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
}

inline bool conectando(int error)
{
    return error == EINPROGRESS;
}

inline bool reintenta(int error)
{
    return error == EAGAIN || error == EINTR;
}

// A peer gone is an error returned, not a SIGPIPE.
inline long envia(Enchufe s, const char* datos, size_t largo)
{
    return ::send(s, datos, largo, MSG_NOSIGNAL);
}

inline long recibe(Enchufe s, char* datos, size_t largo)
{
    return ::recv(s, datos, largo, 0);
}

inline int sondea(pollfd* vigiladas, size_t cuantas, int ms)
{
    return ::poll(vigiladas, cuantas, ms);
}

inline void reutilizaDireccion(Enchufe s)
{
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
}
#endif

}  // namespace red
