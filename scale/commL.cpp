// The communication module: sends one conversation to one scale with bounded waits. Returns one of
// ResultadoEnvio.h's codes and leaves in `error` the scale's reply line ("OK <items stored>" or its
// error) or why there was none.

#include "ResultadoEnvio.h"
#include "TextoErrno.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace resultado_envio;
using Reloj = std::chrono::steady_clock;

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

int restante(Reloj::time_point limite)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// A scale's reply line is short; anything longer is no scale talking.
constexpr size_t kRespuestaMaxima = 4096;

// False once the deadline has passed, even while the peer keeps the descriptor ready: a poll with
// no time left still reports data that is there.
bool espera(int fd, short evento, Reloj::time_point limite)
{
    for (;;) {
        if (Reloj::now() >= limite) {
            return false;
        }
        pollfd p{fd, evento, 0};
        const int r = ::poll(&p, 1, restante(limite));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        return r > 0;
    }
}

// Leaves the text in the caller's buffer and gives the code back.
int falla(char* error, size_t largo, const std::string& texto, int codigo = kRechazada)
{
    if (error != nullptr && largo > 0) {
        std::snprintf(error, largo, "%s", texto.c_str());
    }
    return codigo;
}

// The scale's IPv4 address: dotted as written, or its host name looked up. Empty with the reason
// in `motivo` when there is none.
bool direccionDe(const char* ip, sockaddr_in& dir, std::string& motivo)
{
    if (::inet_pton(AF_INET, ip, &dir.sin_addr) == 1) {
        return true;
    }
    if (*ip == '\0') {
        motivo = "direccion no valida";
        return false;
    }
    addrinfo pista{};
    pista.ai_family = AF_INET;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* encontradas = nullptr;
    const int r = ::getaddrinfo(ip, nullptr, &pista, &encontradas);
    if (r != 0 || encontradas == nullptr) {
        motivo = std::string("no se encontro ") + ip + ": " + (r != 0 ? ::gai_strerror(r) : "sin direccion IPv4");
        return false;
    }
    dir.sin_addr = reinterpret_cast<const sockaddr_in*>(encontradas->ai_addr)->sin_addr;
    ::freeaddrinfo(encontradas);
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int commL_envia(const char* ip, int puerto, const char* datos,
                                                                  size_t largoDatos, int msConexion, int msRespuesta,
                                                                  char* error, size_t largoError)
{
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<uint16_t>(puerto));
    std::string motivo;
    if (!direccionDe(ip, dir, motivo)) {
        return falla(error, largoError, motivo);
    }
    const Socket s;
    if (s.get() < 0) {
        return falla(error, largoError, TextoErrno(errno));
    }
    const auto limiteConexion = Reloj::now() + std::chrono::milliseconds(msConexion);
    if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&dir), sizeof dir) != 0) {
        if (errno != EINPROGRESS) {
            return falla(error, largoError, TextoErrno(errno));
        }
        if (!espera(s.get(), POLLOUT, limiteConexion)) {
            return falla(error, largoError, "tiempo de conexion agotado", kSinConexion);
        }
        int estado = 0;
        socklen_t largo = sizeof estado;
        ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &estado, &largo);
        if (estado != 0) {
            return falla(error, largoError, TextoErrno(estado));
        }
    }
    const auto limite = Reloj::now() + std::chrono::milliseconds(msRespuesta);
    size_t enviado = 0;
    while (enviado < largoDatos) {
        if (!espera(s.get(), POLLOUT, limite)) {
            return falla(error, largoError, "tiempo de envio agotado", kSinRespuesta);
        }
        const ssize_t n = ::send(s.get(), datos + enviado, largoDatos - enviado, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return falla(error, largoError, TextoErrno(errno), kSinRespuesta);
        }
        enviado += static_cast<size_t>(n);
    }
    std::string respuesta;
    while (respuesta.find('\n') == std::string::npos) {
        if (!espera(s.get(), POLLIN, limite)) {
            return falla(error, largoError, "la bascula no respondio a tiempo", kSinRespuesta);
        }
        char buffer[256];
        const ssize_t n = ::recv(s.get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return falla(error, largoError, "la bascula cerro la conexion", kSinRespuesta);
        }
        respuesta.append(buffer, static_cast<size_t>(n));
        if (respuesta.size() > kRespuestaMaxima && respuesta.find('\n') == std::string::npos) {
            return falla(error, largoError, "respuesta de la bascula demasiado larga", kRespuestaError);
        }
    }
    // The reply line is left in the buffer either way: "OK <items stored>" or the scale's error.
    const std::string linea = respuesta.substr(0, respuesta.find('\n'));
    falla(error, largoError, linea);
    return linea.rfind("OK", 0) == 0 ? kOk : kRespuestaError;
}
