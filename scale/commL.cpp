// The communication module: sends one conversation to one scale with bounded waits. Returns one of
// ResultadoEnvio.h's codes and leaves in `error` the scale's reply line ("OK <items stored>" or its
// error) or why there was none.

#include "Red.h"
#include "ResultadoEnvio.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace resultado_envio;
using Reloj = std::chrono::steady_clock;

class Socket {
public:
    Socket() : fd_(red::abre(true)) {}
    ~Socket()
    {
        if (fd_ != red::kNinguno) {
            red::cierra(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    red::Enchufe get() const { return fd_; }

private:
    red::Enchufe fd_;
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
bool espera(red::Enchufe fd, short evento, Reloj::time_point limite)
{
    for (;;) {
        if (Reloj::now() >= limite) {
            return false;
        }
        pollfd p{fd, evento, 0};
        const int r = red::sondea(&p, 1, restante(limite));
        if (r < 0 && red::reintenta(red::ultimoError())) {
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
        motivo = std::string("no se encontro ") + ip + ": " + (r != 0 ? red::textoDeBusqueda(r) : "sin direccion IPv4");
        return false;
    }
    dir.sin_addr = reinterpret_cast<const sockaddr_in*>(encontradas->ai_addr)->sin_addr;
    ::freeaddrinfo(encontradas);
    return true;
}

}  // namespace

#ifdef _WIN32
#define COMML_EXPORTA __declspec(dllexport)
#else
#define COMML_EXPORTA __attribute__((visibility("default")))
#endif

extern "C" COMML_EXPORTA int commL_envia(const char* ip, int puerto, const char* datos, size_t largoDatos,
                                         int msConexion, int msRespuesta, char* error, size_t largoError)
{
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<uint16_t>(puerto));
    std::string motivo;
    if (!direccionDe(ip, dir, motivo)) {
        return falla(error, largoError, motivo);
    }
    const red::Inicio conRed;
    const Socket s;
    if (s.get() == red::kNinguno) {
        return falla(error, largoError, red::textoDe(red::ultimoError()));
    }
    const auto limiteConexion = Reloj::now() + std::chrono::milliseconds(msConexion);
    if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&dir), sizeof dir) != 0) {
        if (const int e = red::ultimoError(); !red::conectando(e)) {
            return falla(error, largoError, red::textoDe(e));
        }
        if (!espera(s.get(), POLLOUT, limiteConexion)) {
            return falla(error, largoError, "tiempo de conexion agotado", kSinConexion);
        }
        int estado = 0;
        socklen_t largo = sizeof estado;
        ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&estado), &largo);
        if (estado != 0) {
            return falla(error, largoError, red::textoDe(estado));
        }
    }
    const auto limite = Reloj::now() + std::chrono::milliseconds(msRespuesta);
    size_t enviado = 0;
    while (enviado < largoDatos) {
        if (!espera(s.get(), POLLOUT, limite)) {
            return falla(error, largoError, "tiempo de envio agotado", kSinRespuesta);
        }
        const long n = red::envia(s.get(), datos + enviado, largoDatos - enviado);
        if (n < 0) {
            const int e = red::ultimoError();
            if (red::reintenta(e)) {
                continue;
            }
            return falla(error, largoError, red::textoDe(e), kSinRespuesta);
        }
        enviado += static_cast<size_t>(n);
    }
    std::string respuesta;
    while (respuesta.find('\n') == std::string::npos) {
        if (!espera(s.get(), POLLIN, limite)) {
            return falla(error, largoError, "la bascula no respondio a tiempo", kSinRespuesta);
        }
        char buffer[256];
        const long n = red::recibe(s.get(), buffer, sizeof buffer);
        if (n < 0 && red::reintenta(red::ultimoError())) {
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
