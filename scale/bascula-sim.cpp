// One simulated scale on 127.0.0.1: keeps its item table in a file (one items line per article,
// ordered by scale key) and speaks the protocol of Protocolo.h, with many clients at once.
//   bascula-sim --port N --store FILE [--refuse | --stall | --chatter]
// --refuse: nothing listens on the port; --stall: connections are accepted and never answered;
// --chatter: every connection gets bytes without end and no line break (a hostile peer).
// Lines are bounded, every conversation has a deadline, and a table that cannot be stored is
// answered with ERR.

#include "ArchivoEntero.h"
#include "Protocolo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

volatile std::sig_atomic_t terminar = 0;

// An items line is well under 1 KiB; a conversation ends within its deadline.
constexpr size_t kLineaMaxima = 64 * 1024;
constexpr auto kConversacionMaxima = std::chrono::seconds(60);
constexpr int kClientesALaVez = 64;

const char* const kUso = "uso: bascula-sim --port N (1-65535) --store FILE [--refuse | --stall | --chatter]\n";

std::mutex candadoTabla;
std::atomic<int> clientes{0};

void alTerminar(int)
{
    terminar = 1;
}

std::string campoClave(const std::string& linea)
{
    const size_t a = linea.find('|');
    if (a == std::string::npos) {
        return linea;
    }
    const size_t b = linea.find('|', a + 1);
    return linea.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

std::map<std::string, std::string> leeTabla(const std::string& ruta)
{
    std::map<std::string, std::string> tabla;
    std::ifstream f(ruta, std::ios::binary);
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        if (!l.empty()) {
            tabla[campoClave(l)] = l;
        }
    }
    return tabla;
}

bool guardaTabla(const std::string& ruta, const std::map<std::string, std::string>& tabla)
{
    std::string texto;
    for (const auto& [clave, linea] : tabla) {
        texto += linea + "\r\n";
    }
    return archivo_entero::reemplaza(ruta, texto);
}

enum class Lectura { Linea, Fin, Larga };

Lectura leeLinea(int fd, std::string& pendiente, std::string& linea, Reloj::time_point limite)
{
    for (;;) {
        const size_t fin = pendiente.find('\n');
        if (fin != std::string::npos) {
            linea = pendiente.substr(0, fin);
            pendiente.erase(0, fin + 1);
            return Lectura::Linea;
        }
        if (pendiente.size() > kLineaMaxima) {
            return Lectura::Larga;
        }
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (resto <= 0 || ::poll(&p, 1, static_cast<int>(std::min<long long>(resto, 200))) < 0 || terminar) {
            return Lectura::Fin;
        }
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return Lectura::Fin;
        }
        pendiente.append(buffer, static_cast<size_t>(n));
    }
}

void responde(int fd, const std::string& texto)
{
    ::send(fd, texto.data(), texto.size(), MSG_NOSIGNAL);
}

// One conversation: the changes apply only once "FIN" arrives.
void atiende(int fd, const std::string& almacen)
{
    const auto limite = Reloj::now() + kConversacionMaxima;
    std::string pendiente;
    std::string linea;
    Lectura l = leeLinea(fd, pendiente, linea, limite);
    if (l != Lectura::Linea || linea != protocolo::kSaludo) {
        responde(fd, l == Lectura::Larga ? "ERR linea demasiado larga\n" : "ERR saludo\n");
        return;
    }
    bool borra = false;
    std::vector<std::string> articulos;
    while ((l = leeLinea(fd, pendiente, linea, limite)) == Lectura::Linea) {
        if (linea == protocolo::kBorra) {
            borra = true;
        } else if (linea.rfind(protocolo::kArticulo, 0) == 0) {
            articulos.push_back(linea.substr(std::strlen(protocolo::kArticulo)));
        } else if (linea == protocolo::kFin) {
            const std::lock_guard<std::mutex> candado(candadoTabla);
            std::map<std::string, std::string> tabla = borra ? std::map<std::string, std::string>{} : leeTabla(almacen);
            for (const std::string& a : articulos) {
                tabla[campoClave(a)] = a;
            }
            if (!guardaTabla(almacen, tabla)) {
                responde(fd, "ERR no se pudo guardar la tabla\n");
                return;
            }
            responde(fd, "OK " + std::to_string(tabla.size()) + "\n");
            return;
        } else {
            responde(fd, "ERR orden desconocida\n");
            return;
        }
    }
    if (l == Lectura::Larga) {
        responde(fd, "ERR linea demasiado larga\n");
    }
}

// Bytes without a line break until the peer hangs up or the simulator ends.
void habla(int fd)
{
    const std::string relleno(1024, 'x');
    while (!terminar && ::send(fd, relleno.data(), relleno.size(), MSG_NOSIGNAL) > 0) {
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

}  // namespace

int main(int argc, char** argv)
{
    int puerto = 0;
    std::string almacen;
    bool rechaza = false;
    bool atasca = false;
    bool charla = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            puerto = puertoDe(argv[++i]);
        } else if (a == "--store" && i + 1 < argc) {
            almacen = argv[++i];
        } else if (a == "--refuse") {
            rechaza = true;
        } else if (a == "--stall") {
            atasca = true;
        } else if (a == "--chatter") {
            charla = true;
        } else {
            std::cerr << kUso;
            return 2;
        }
    }
    if (puerto <= 0 || almacen.empty()) {
        std::cerr << kUso;
        return 2;
    }
    std::signal(SIGTERM, alTerminar);
    std::signal(SIGINT, alTerminar);
    if (rechaza) {
        std::cout << "bascula-sim 127.0.0.1:" << puerto << " rechaza conexiones" << std::endl;
        while (!terminar) {
            ::pause();
        }
        return 0;
    }
    const int escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int si = 1;
    ::setsockopt(escucha, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<uint16_t>(puerto));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(escucha, 16) != 0) {
        std::cerr << "bascula-sim: no se pudo escuchar en 127.0.0.1:" << puerto << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::cout << "bascula-sim escuchando en 127.0.0.1:" << puerto << (atasca ? " (sin responder)" : "") << std::endl;
    std::vector<int> atascadas;
    while (!terminar) {
        // Held connections are watched only to notice when their peer gives up.
        std::vector<pollfd> vigiladas{{escucha, POLLIN, 0}};
        for (const int fd : atascadas) {
            vigiladas.push_back({fd, POLLIN, 0});
        }
        if (::poll(vigiladas.data(), vigiladas.size(), 200) <= 0) {
            continue;
        }
        for (size_t i = 1; i < vigiladas.size(); ++i) {
            if (vigiladas[i].revents == 0) {
                continue;
            }
            char descarte[4096];
            if (::recv(vigiladas[i].fd, descarte, sizeof descarte, 0) <= 0) {
                ::close(vigiladas[i].fd);
                std::erase(atascadas, vigiladas[i].fd);
            }
        }
        if ((vigiladas[0].revents & POLLIN) == 0) {
            continue;
        }
        const int fd = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (atasca) {
            atascadas.push_back(fd);  // held open, never answered
            std::cout << "abiertas " << atascadas.size() << std::endl;
            continue;
        }
        if (clientes >= kClientesALaVez) {
            responde(fd, "ERR ocupada\n");
            ::close(fd);
            continue;
        }
        ++clientes;
        try {
            std::thread([fd, &almacen, charla] {
                if (charla) {
                    habla(fd);
                } else {
                    atiende(fd, almacen);
                }
                ::close(fd);
                --clientes;
            }).detach();
        } catch (const std::system_error&) {
            --clientes;
            responde(fd, "ERR ocupada\n");
            ::close(fd);
        }
    }
    for (const int fd : atascadas) {
        ::close(fd);
    }
    ::close(escucha);
    // Conversations see the end flag within a poll round.
    for (int i = 0; i < 100 && clientes > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
