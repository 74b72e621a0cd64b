// One simulated scale on 127.0.0.1: keeps its item table in a file (one items line per article,
// ordered by scale key) and speaks the protocol of Protocolo.h.
//   bascula-sim --port N --store FILE [--refuse | --stall]
// --refuse: nothing listens on the port; --stall: connections are accepted and never answered.

#include "Protocolo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t terminar = 0;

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

void guardaTabla(const std::string& ruta, const std::map<std::string, std::string>& tabla)
{
    const std::string temporal = ruta + ".tmp";
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        for (const auto& [clave, linea] : tabla) {
            f << linea << "\r\n";
        }
    }
    std::rename(temporal.c_str(), ruta.c_str());
}

bool leeLinea(int fd, std::string& pendiente, std::string& linea)
{
    for (;;) {
        const size_t fin = pendiente.find('\n');
        if (fin != std::string::npos) {
            linea = pendiente.substr(0, fin);
            pendiente.erase(0, fin + 1);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0 || terminar) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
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
    std::string pendiente;
    std::string linea;
    if (!leeLinea(fd, pendiente, linea) || linea != protocolo::kSaludo) {
        responde(fd, "ERR saludo\n");
        return;
    }
    bool borra = false;
    std::vector<std::string> articulos;
    while (leeLinea(fd, pendiente, linea)) {
        if (linea == protocolo::kBorra) {
            borra = true;
        } else if (linea.rfind(protocolo::kArticulo, 0) == 0) {
            articulos.push_back(linea.substr(std::strlen(protocolo::kArticulo)));
        } else if (linea == protocolo::kFin) {
            std::map<std::string, std::string> tabla = borra ? std::map<std::string, std::string>{} : leeTabla(almacen);
            for (const std::string& a : articulos) {
                tabla[campoClave(a)] = a;
            }
            guardaTabla(almacen, tabla);
            responde(fd, "OK " + std::to_string(tabla.size()) + "\n");
            return;
        } else {
            responde(fd, "ERR orden desconocida\n");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int puerto = 0;
    std::string almacen;
    bool rechaza = false;
    bool atasca = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            puerto = std::atoi(argv[++i]);
        } else if (a == "--store" && i + 1 < argc) {
            almacen = argv[++i];
        } else if (a == "--refuse") {
            rechaza = true;
        } else if (a == "--stall") {
            atasca = true;
        } else {
            std::cerr << "uso: bascula-sim --port N --store FILE [--refuse | --stall]\n";
            return 2;
        }
    }
    if (puerto <= 0 || almacen.empty()) {
        std::cerr << "uso: bascula-sim --port N --store FILE [--refuse | --stall]\n";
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
        atiende(fd, almacen);
        ::close(fd);
    }
    for (const int fd : atascadas) {
        ::close(fd);
    }
    ::close(escucha);
    return 0;
}
