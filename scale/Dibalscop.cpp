// Stand-in for the scale vendor's library: reads ./dibalscopScales.ini and the items file, sends
// the items to every scale at once through ./libcommL.so, and writes ./dibalscopResults.Txt:
// "OK", "No commL.dll", an empty file when there is nothing to send, or the scales that failed.

#include "Protocolo.h"

#include <dlfcn.h>

#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Envia = int (*)(const char*, int, const char*, size_t, int, int, char*, size_t);

struct Bascula {
    std::string ip;
    int puerto = 0;
    bool fallo = false;
};

int entornoMs(const char* nombre, int porOmision)
{
    const char* v = std::getenv(nombre);
    return v != nullptr && *v != '\0' ? std::atoi(v) : porOmision;
}

std::string rutaArticulos()
{
    const char* raiz = std::getenv("DRAVONQUIL_ROOT");
    std::string r = raiz != nullptr && *raiz != '\0' ? raiz : "/opt/Dravonquil";
    return r + "/Zelvanto/dibalscopItems2.Txt";
}

void escribeResultado(const std::string& texto)
{
    const std::string temporal = "./dibalscopResults.Txt.tmp";
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        f << texto;
    }
    std::rename(temporal.c_str(), "./dibalscopResults.Txt");
}

std::vector<std::string> leeArticulos()
{
    std::vector<std::string> lineas;
    std::ifstream f(rutaArticulos(), std::ios::binary);
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        if (!l.empty()) {
            lineas.push_back(l);
        }
    }
    return lineas;
}

std::vector<Bascula> leeBasculas()
{
    std::vector<Bascula> basculas;
    CSimpleIniA ini(false, false, false);
    if (ini.LoadFile("./dibalscopScales.ini") < 0) {
        return basculas;
    }
    const long n = ini.GetLongValue("config", "scales", 0);
    for (long i = 1; i <= n; ++i) {
        char seccion[32];
        std::snprintf(seccion, sizeof seccion, i < 10 ? "scale0%ld" : "scale%ld", i);
        Bascula b;
        b.ip = ini.GetValue(seccion, "IpAddress", "");
        b.puerto = static_cast<int>(ini.GetLongValue(seccion, "RxPort", 0));
        basculas.push_back(b);
    }
    return basculas;
}

std::string conversacion(const std::vector<std::string>& articulos)
{
    std::string d = std::string(protocolo::kSaludo) + "\n";
    // "A" replaces the whole table; "M" inserts or replaces by key.
    if (articulos.front().rfind("A|", 0) == 0) {
        d += std::string(protocolo::kBorra) + "\n";
    }
    for (const std::string& a : articulos) {
        d += protocolo::kArticulo + a + "\n";
    }
    return d + protocolo::kFin + "\n";
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* DataSend2()
{
    static thread_local std::string resultado;
    void* comm = ::dlopen("./libcommL.so", RTLD_NOW | RTLD_LOCAL);
    if (comm == nullptr) {
        resultado = "No commL.dll";
        escribeResultado(resultado + "\r\n");
        return resultado.c_str();
    }
    const auto envia = reinterpret_cast<Envia>(::dlsym(comm, "commL_envia"));
    const std::vector<std::string> articulos = leeArticulos();
    if (envia == nullptr || articulos.empty()) {
        ::dlclose(comm);
        resultado = envia == nullptr ? "No commL.dll" : "";
        escribeResultado(resultado.empty() ? "" : resultado + "\r\n");
        return resultado.c_str();
    }
    const std::string datos = conversacion(articulos);
    std::vector<Bascula> basculas = leeBasculas();
    const int msConexion = entornoMs("DIBALSCOP_CONEXION_MS", 3000);
    const int msRespuesta = entornoMs("DIBALSCOP_RESPUESTA_MS", 15000);
    std::vector<std::thread> hilos;
    hilos.reserve(basculas.size());
    for (Bascula& b : basculas) {
        hilos.emplace_back([&b, &datos, envia, msConexion, msRespuesta] {
            char error[256] = {};
            b.fallo = envia(b.ip.c_str(), b.puerto, datos.data(), datos.size(), msConexion, msRespuesta, error,
                            sizeof error) != 0;
        });
    }
    for (std::thread& h : hilos) {
        h.join();
    }
    ::dlclose(comm);
    std::ostringstream fallidas;
    for (const Bascula& b : basculas) {
        if (b.fallo) {
            fallidas << (fallidas.tellp() > 0 ? ", " : "") << b.ip << ':' << b.puerto;
        }
    }
    resultado = fallidas.str().empty() ? "OK" : fallidas.str();
    escribeResultado(resultado + "\r\n");
    return resultado.c_str();
}
