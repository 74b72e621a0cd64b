// One simulated scale on 127.0.0.1: keeps its item table in a file (one items line per article,
// ordered by scale key) and speaks the protocol of Protocolo.h, with many clients at once.
//   bascula-sim --port N --store FILE [--refuse | --sin-conexion | --stall | --chatter] [--hold FILE]
//               [--ms-por-articulo N] [--capacidad N]
// --refuse: nothing listens on the port; --sin-conexion: a connection is never completed, as with a
// scale switched off on a network (its connects time out instead of being refused); --stall:
// connections are accepted and never answered;
// --chatter: every connection gets bytes without end and no line break (a hostile peer);
// --hold FILE: while FILE exists, a finished conversation waits before its table is stored and
// answered, and says "retenida" on stdout (a test keeps a dispatch cycle running that way);
// --ms-por-articulo N: each article line takes N ms (0 to 1000, default 0) as it arrives, the pace
// of a real scale loading its table; --capacidad N: the table keeps at most N items (1 to 1,000,000),
// and an article beyond them is left out, as a scale whose memory is full.
// Lines are bounded, every conversation has a deadline, and a table that cannot be stored is
// answered with ERR.

#include "ArchivoEntero.h"
#include "ConversacionBascula.h"
#include "Red.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

volatile std::sig_atomic_t terminar = 0;

// A conversation ends within its deadline.
constexpr auto kConversacionMaxima = std::chrono::seconds(60);
constexpr int kClientesALaVez = 64;

const char* const kUso =
    "uso: bascula-sim --port N (1-65535) --store FILE [--refuse | --sin-conexion | --stall | --chatter]\n"
    "                 [--hold FILE] [--ms-por-articulo N (0-1000)] [--capacidad N (1-1000000)]\n";

// What every conversation of this scale shares.
struct Ajustes {
    std::string almacen;
    std::string retencion;
    int msPorArticulo = 0;
    size_t capacidad = 0;  // 0: no limit
};

std::mutex candadoTabla;
std::atomic<int> clientes{0};

void alTerminar(int)
{
    terminar = 1;
}

bascula::Tabla leeTabla(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << f.rdbuf();
    return bascula::tablaDe(texto.str());
}

// The table as this scale last stored it, kept while its file is still that one: a real scale does
// not reread its whole table for each article it is sent. A file changed from outside (a test
// wiping the table) is read again. Used under candadoTabla.
class TablaEnMemoria {
public:
    bascula::Tabla& de(const std::string& ruta)
    {
        if (!version_ || archivo_entero::versionDe(ruta) != *version_) {
            tabla_ = leeTabla(ruta);
        }
        version_.reset();
        return tabla_;
    }
    bool guarda(const std::string& ruta)
    {
        if (!archivo_entero::reemplaza(ruta, bascula::textoDe(tabla_))) {
            return false;
        }
        version_ = archivo_entero::versionDe(ruta);
        return true;
    }

private:
    bascula::Tabla tabla_;
    std::optional<archivo_entero::Version> version_;
};

TablaEnMemoria tablaGuardada;

enum class Lectura { Linea, Fin, Larga };

Lectura leeLinea(red::Enchufe fd, bascula::Lineas& lineas, std::string& linea, Reloj::time_point limite)
{
    for (;;) {
        switch (lineas.siguiente(linea)) {
            case bascula::Lineas::Resultado::Linea:
                return Lectura::Linea;
            case bascula::Lineas::Resultado::Larga:
                return Lectura::Larga;
            case bascula::Lineas::Resultado::Falta:
                break;
        }
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (resto <= 0 || red::sondea(&p, 1, static_cast<int>(std::min<long long>(resto, 200))) < 0 || terminar) {
            return Lectura::Fin;
        }
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        char buffer[4096];
        const long n = red::recibe(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return Lectura::Fin;
        }
        lineas.agrega(buffer, static_cast<size_t>(n));
    }
}

void responde(red::Enchufe fd, const std::string& texto)
{
    red::envia(fd, texto.data(), texto.size());
}

bool existe(const std::string& ruta)
{
    std::error_code error;
    return !ruta.empty() && std::filesystem::exists(ruta, error);
}

// Waits while the hold file exists, within the conversation's deadline.
void retiene(const std::string& retencion, Reloj::time_point limite)
{
    if (!existe(retencion)) {
        return;
    }
    {
        const std::lock_guard<std::mutex> candado(candadoTabla);
        std::cout << "retenida" << std::endl;
    }
    while (existe(retencion) && Reloj::now() < limite && !terminar) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// One conversation: the changes apply only once "FIN" arrives.
void atiende(red::Enchufe fd, const Ajustes& t)
{
    auto limite = Reloj::now() + kConversacionMaxima;
    const auto porArticulo = std::chrono::milliseconds(t.msPorArticulo);
    bascula::Lineas lineas;
    bascula::Conversacion conversacion;
    std::string linea;
    Lectura l = Lectura::Fin;
    while ((l = leeLinea(fd, lineas, linea, limite)) == Lectura::Linea) {
        switch (conversacion.linea(linea)) {
            case bascula::Conversacion::Paso::Sigue:
                // A slow scale reads no faster than it loads; its deadline grows with its work.
                if (porArticulo.count() > 0 && linea.rfind(protocolo::kArticulo, 0) == 0 && !terminar) {
                    std::this_thread::sleep_for(porArticulo);
                    limite += porArticulo;
                }
                continue;
            case bascula::Conversacion::Paso::Error:
                responde(fd, conversacion.respuesta());
                return;
            case bascula::Conversacion::Paso::Fin: {
                retiene(t.retencion, limite);
                const std::lock_guard<std::mutex> candado(candadoTabla);
                bascula::Tabla& tabla = tablaGuardada.de(t.almacen);
                conversacion.aplica(tabla, t.capacidad);
                responde(fd, tablaGuardada.guarda(t.almacen) ? "OK " + std::to_string(tabla.size()) + "\n"
                                                             : std::string("ERR no se pudo guardar la tabla\n"));
                return;
            }
        }
    }
    if (l == Lectura::Larga) {
        responde(fd, "ERR linea demasiado larga\n");
    }
}

// Bytes without a line break until the peer hangs up or the simulator ends.
void habla(red::Enchufe fd)
{
    const std::string relleno(1024, 'x');
    while (!terminar && red::envia(fd, relleno.data(), relleno.size()) > 0) {
    }
}

// A port as the command line gives it: a whole number from 1 to 65535, nothing else.
int puertoDe(const char* texto)
{
    char* fin = nullptr;
    errno = 0;
    const long n = std::strtol(texto, &fin, 10);
    return errno == 0 && *texto != '\0' && *fin == '\0' && n >= 1 && n <= 65535 ? static_cast<int>(n) : 0;
}

// A whole number from `minimo` to `maximo` as the command line gives it; -1 otherwise.
long numeroDe(const char* texto, long minimo, long maximo)
{
    char* fin = nullptr;
    errno = 0;
    const long n = std::strtol(texto, &fin, 10);
    return errno == 0 && *texto != '\0' && *fin == '\0' && n >= minimo && n <= maximo ? n : -1;
}

sockaddr_in direccionLocal(int puerto)
{
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<uint16_t>(puerto));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return dir;
}

// A socket listening on 127.0.0.1:`puerto` with room for `cola` connections waiting to be
// accepted; none, said on stderr, when it cannot.
red::Enchufe escuchaEn(int puerto, int cola)
{
    const red::Enchufe escucha = red::abre(false);
    red::reutilizaDireccion(escucha);
    sockaddr_in dir = direccionLocal(puerto);
    if (::bind(escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(escucha, cola) != 0) {
        std::cerr << "bascula-sim: no se pudo escuchar en 127.0.0.1:" << puerto << ": "
                  << red::textoDe(red::ultimoError()) << "\n";
        red::cierra(escucha);
        return red::kNinguno;
    }
    return escucha;
}

// Until the simulator is asked to end.
void esperaElFin()
{
    while (!terminar) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// A listening socket whose queue of connections waiting to be accepted is full, and stays so: the
// system drops every further connection attempt unanswered, so a client's connect times out.
int sinConexion(int puerto)
{
    const red::Enchufe escucha = escuchaEn(puerto, 0);
    if (escucha == red::kNinguno) {
        return 1;
    }
    sockaddr_in dir = direccionLocal(puerto);
    // Connections of its own fill the queue; they are never accepted.
    std::vector<red::Enchufe> propias;
    for (int i = 0; i < 2; ++i) {
        const red::Enchufe c = red::abre(true);
        if (::connect(c, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 && !red::conectando(red::ultimoError())) {
            std::cerr << "bascula-sim: no se pudo llenar la cola de 127.0.0.1:" << puerto << ": "
                      << red::textoDe(red::ultimoError()) << "\n";
        }
        propias.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::cout << "bascula-sim 127.0.0.1:" << puerto << " sin completar conexiones" << std::endl;
    esperaElFin();
    for (const red::Enchufe c : propias) {
        red::cierra(c);
    }
    red::cierra(escucha);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int puerto = 0;
    Ajustes ajustes;
    bool rechaza = false;
    bool sinConecta = false;
    bool atasca = false;
    bool charla = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            puerto = puertoDe(argv[++i]);
        } else if (a == "--store" && i + 1 < argc) {
            ajustes.almacen = argv[++i];
        } else if (a == "--refuse") {
            rechaza = true;
        } else if (a == "--sin-conexion") {
            sinConecta = true;
        } else if (a == "--stall") {
            atasca = true;
        } else if (a == "--chatter") {
            charla = true;
        } else if (a == "--hold" && i + 1 < argc) {
            ajustes.retencion = argv[++i];
        } else if (a == "--ms-por-articulo" && i + 1 < argc) {
            ajustes.msPorArticulo = static_cast<int>(numeroDe(argv[++i], 0, 1000));
            if (ajustes.msPorArticulo < 0) {
                std::cerr << kUso;
                return 2;
            }
        } else if (a == "--capacidad" && i + 1 < argc) {
            const long capacidad = numeroDe(argv[++i], 1, 1000000);
            if (capacidad < 0) {
                std::cerr << kUso;
                return 2;
            }
            ajustes.capacidad = static_cast<size_t>(capacidad);
        } else {
            std::cerr << kUso;
            return 2;
        }
    }
    if (puerto <= 0 || ajustes.almacen.empty()) {
        std::cerr << kUso;
        return 2;
    }
    std::signal(SIGTERM, alTerminar);
    std::signal(SIGINT, alTerminar);
    const red::Inicio conRed;
    if (rechaza) {
        std::cout << "bascula-sim 127.0.0.1:" << puerto << " rechaza conexiones" << std::endl;
        esperaElFin();
        return 0;
    }
    if (sinConecta) {
        return sinConexion(puerto);
    }
    const red::Enchufe escucha = escuchaEn(puerto, 16);
    if (escucha == red::kNinguno) {
        return 1;
    }
    std::cout << "bascula-sim escuchando en 127.0.0.1:" << puerto << (atasca ? " (sin responder)" : "") << std::endl;
    std::vector<red::Enchufe> atascadas;
    while (!terminar) {
        // Held connections are watched only to notice when their peer gives up.
        std::vector<pollfd> vigiladas{{escucha, POLLIN, 0}};
        for (const red::Enchufe fd : atascadas) {
            vigiladas.push_back({fd, POLLIN, 0});
        }
        if (red::sondea(vigiladas.data(), vigiladas.size(), 200) <= 0) {
            continue;
        }
        for (size_t i = 1; i < vigiladas.size(); ++i) {
            if (vigiladas[i].revents == 0) {
                continue;
            }
            char descarte[4096];
            if (red::recibe(vigiladas[i].fd, descarte, sizeof descarte) <= 0) {
                red::cierra(vigiladas[i].fd);
                std::erase(atascadas, vigiladas[i].fd);
            }
        }
        if ((vigiladas[0].revents & POLLIN) == 0) {
            continue;
        }
        const red::Enchufe fd = red::acepta(escucha);
        if (fd == red::kNinguno) {
            continue;
        }
        if (atasca) {
            atascadas.push_back(fd);  // held open, never answered
            std::cout << "abiertas " << atascadas.size() << std::endl;
            continue;
        }
        if (clientes >= kClientesALaVez) {
            responde(fd, "ERR ocupada\n");
            red::cierra(fd);
            continue;
        }
        ++clientes;
        try {
            std::thread([fd, &ajustes, charla] {
                if (charla) {
                    habla(fd);
                } else {
                    atiende(fd, ajustes);
                }
                red::cierra(fd);
                --clientes;
            }).detach();
        } catch (const std::system_error&) {
            --clientes;
            responde(fd, "ERR ocupada\n");
            red::cierra(fd);
        }
    }
    for (const red::Enchufe fd : atascadas) {
        red::cierra(fd);
    }
    red::cierra(escucha);
    // Conversations see the end flag within a poll round.
    for (int i = 0; i < 100 && clientes > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
