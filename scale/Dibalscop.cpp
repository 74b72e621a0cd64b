// Stand-in for the scale vendor's library: reads ./dibalscopScales.ini and the items file, sends
// the items to the scales through ./libcommL.so (up to 32 at once), and writes
// ./dibalscopResults.Txt: "OK", "No commL.dll", an empty file when there is nothing to send, what
// is wrong with the scale file when it lists no usable scale, or the scales that failed.

#include "ArchivoEntero.h"
#include "Protocolo.h"

#include <dlfcn.h>

#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Envia = int (*)(const char*, int, const char*, size_t, int, int, char*, size_t);

// The most scales the file may list (sections scale01 to scale999), and the most sent at once.
constexpr long kBasculasMaximas = 999;
constexpr size_t kEnviosALaVez = 32;

struct Bascula {
    std::string seccion;
    std::string ip;
    int puerto = 0;
    std::string problema;  // a bad entry is reported, never contacted
    bool fallo = false;

    std::string nombre() const
    {
        return problema.empty() ? ip + ':' + std::to_string(puerto) : seccion + " (" + problema + ")";
    }
};

// A whole decimal number and nothing else; false for anything else.
bool enteroEstricto(const char* texto, long& valor)
{
    if (texto == nullptr || *texto == '\0') {
        return false;
    }
    char* fin = nullptr;
    errno = 0;
    valor = std::strtol(texto, &fin, 10);
    return errno == 0 && *fin == '\0';
}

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
    archivo_entero::reemplaza("./dibalscopResults.Txt", texto);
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

// The scales of the scale file, or what makes the file list none.
std::vector<Bascula> leeBasculas(std::string& problema)
{
    std::vector<Bascula> basculas;
    CSimpleIniA ini(false, false, false);
    if (ini.LoadFile("./dibalscopScales.ini") < 0) {
        problema = "No se pudo leer dibalscopScales.ini";
        return basculas;
    }
    const char* texto = ini.GetValue("config", "scales", nullptr);
    long n = 0;
    if (!enteroEstricto(texto, n) || n <= 0) {
        problema =
            std::string("dibalscopScales.ini no lista basculas (scales=") + (texto != nullptr ? texto : "") + ")";
        return basculas;
    }
    if (n > kBasculasMaximas) {
        problema = "dibalscopScales.ini lista " + std::to_string(n) + " basculas; el maximo es " +
                   std::to_string(kBasculasMaximas);
        return basculas;
    }
    for (long i = 1; i <= n; ++i) {
        Bascula b;
        b.seccion = (i < 10 ? "scale0" : "scale") + std::to_string(i);
        long puerto = 0;
        if (ini.GetSection(b.seccion.c_str()) == nullptr) {
            b.problema = "sin seccion";
        } else if (b.ip = ini.GetValue(b.seccion.c_str(), "IpAddress", ""); b.ip.empty()) {
            b.problema = "sin direccion";
        } else if (!enteroEstricto(ini.GetValue(b.seccion.c_str(), "RxPort", nullptr), puerto) || puerto < 1 ||
                   puerto > 65535) {
            b.problema = std::string("puerto no valido: ") + ini.GetValue(b.seccion.c_str(), "RxPort", "");
        } else {
            b.puerto = static_cast<int>(puerto);
        }
        b.fallo = !b.problema.empty();
        basculas.push_back(std::move(b));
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
    std::string problema;
    std::vector<Bascula> basculas = leeBasculas(problema);
    if (!problema.empty()) {
        ::dlclose(comm);
        resultado = problema;
        escribeResultado(resultado + "\r\n");
        return resultado.c_str();
    }
    const int msConexion = entornoMs("DIBALSCOP_CONEXION_MS", 3000);
    const int msRespuesta = entornoMs("DIBALSCOP_RESPUESTA_MS", 15000);
    std::atomic<size_t> siguiente{0};
    const auto trabaja = [&] {
        for (size_t i = siguiente++; i < basculas.size(); i = siguiente++) {
            Bascula& b = basculas[i];
            if (b.fallo) {
                continue;
            }
            char error[256] = {};
            b.fallo = envia(b.ip.c_str(), b.puerto, datos.data(), datos.size(), msConexion, msRespuesta, error,
                            sizeof error) != 0;
        }
    };
    std::vector<std::thread> hilos;
    for (size_t k = 0; k < std::min(kEnviosALaVez, basculas.size()); ++k) {
        try {
            hilos.emplace_back(trabaja);
        } catch (const std::system_error&) {
            break;  // the threads already made share the rest
        }
    }
    if (hilos.empty()) {
        trabaja();
    }
    for (std::thread& h : hilos) {
        h.join();
    }
    ::dlclose(comm);
    std::ostringstream fallidas;
    for (const Bascula& b : basculas) {
        if (b.fallo) {
            fallidas << (fallidas.tellp() > 0 ? ", " : "") << b.nombre();
        }
    }
    resultado = fallidas.str().empty() ? "OK" : fallidas.str();
    escribeResultado(resultado + "\r\n");
    return resultado.c_str();
}
