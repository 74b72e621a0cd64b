// Stand-in for the scale vendor's library: reads ./dibalscopScales.ini and the items file, sends
// the items to the scales through libcommL.so (up to 32 at once), and writes
// ./dibalscopResults.Txt: "OK", "No commL.dll", an empty file when there is nothing to send, what
// is wrong with the scale file when it lists no usable scale, or the scales that failed; after that
// first line, once the scales were tried, one line per scale as ResultadoEnvio.h says.
// DataSendFiles does the same on the files it is named, so that a program can send each scale what
// it lacks in calls of their own; there an empty items file asks each scale only what it holds.

#include "ArchivoBasculas.h"
#include "ArchivoEntero.h"
#include "Modulo.h"
#include "Protocolo.h"
#include "ResultadoEnvio.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using archivo_basculas::Bascula;
using archivo_basculas::leeBasculas;

// The most scales sent to at once.
constexpr size_t kEnviosALaVez = 32;

using Envia = int (*)(const char*, int, const char*, size_t, int, int, char*, size_t);

// A wait in milliseconds; anything but a whole number from 0 to an hour keeps the default (the
// program refuses such a value at its start).
int entornoMs(const char* nombre, int porOmision)
{
    const char* v = std::getenv(nombre);
    if (v == nullptr || *v == '\0') {
        return porOmision;
    }
    char* fin = nullptr;
    errno = 0;
    const long valor = std::strtol(v, &fin, 10);
    return errno == 0 && *fin == '\0' && valor >= 0 && valor <= 3600000 ? static_cast<int>(valor) : porOmision;
}

std::string rutaArticulos()
{
    const char* raiz = std::getenv("DRAVONQUIL_ROOT");
    std::string r = raiz != nullptr && *raiz != '\0' ? raiz : modulo::kRaizPorOmision;
    return r + "/Zelvanto/dibalscopItems2.Txt";
}

// The communication module from the library's own folder, as the vendor's takes it from the
// program's folder (an installed package keeps both there), else from the working folder.
std::unique_ptr<modulo::Modulo> abreModulo()
{
    if (const std::string carpeta = modulo::carpetaDe(reinterpret_cast<const void*>(&abreModulo)); !carpeta.empty()) {
        auto m = std::make_unique<modulo::Modulo>(carpeta + modulo::kComm);
        if (*m) {
            return m;
        }
    }
    return std::make_unique<modulo::Modulo>(std::string("./") + modulo::kComm);
}

// What one scale's send came to.
struct ResultadoBascula {
    int codigo = resultado_envio::kRechazada;
    std::string texto;  // the scale's reply line, or why there was none
    long long ms = 0;
};

std::string lineasPorBascula(const std::vector<Bascula>& basculas, const std::vector<ResultadoBascula>& resultados)
{
    using resultado_envio::campo;
    std::string texto;
    for (size_t i = 0; i < basculas.size(); ++i) {
        const Bascula& b = basculas[i];
        const ResultadoBascula& r = resultados[i];
        std::string estado;
        std::string detalle;
        if (!b.problema.empty()) {
            estado = resultado_envio::kEntradaNoValida;
            detalle = b.problema;
        } else if (r.codigo == resultado_envio::kOk) {
            // "OK <items stored>"
            estado = "OK";
            const size_t blanco = r.texto.find(' ');
            detalle = blanco == std::string::npos ? "" : r.texto.substr(blanco + 1);
        } else {
            estado = resultado_envio::estado(r.codigo);
            detalle = r.texto;
        }
        texto += campo(b.seccion) + '\t' + campo(b.ip) + '\t' + std::to_string(b.puerto) + '\t' + estado + '\t' +
                 campo(detalle) + '\t' + std::to_string(r.ms) + "\r\n";
    }
    return texto;
}

std::vector<std::string> leeArticulos(const std::string& ruta)
{
    std::vector<std::string> lineas;
    std::ifstream f(ruta, std::ios::binary);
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

std::string conversacion(const std::vector<std::string>& articulos)
{
    std::string d = std::string(protocolo::kSaludo) + "\n";
    // "A" replaces the whole table; "M" inserts or replaces by key; no line at all changes nothing,
    // and the scale still says how many items it holds.
    if (!articulos.empty() && articulos.front().rfind("A|", 0) == 0) {
        d += std::string(protocolo::kBorra) + "\n";
    }
    for (const std::string& a : articulos) {
        d += protocolo::kArticulo + a + "\n";
    }
    return d + protocolo::kFin + "\n";
}

// Sends the items of `rutaArticulos` to the scales of `rutaBasculas` and writes `rutaResultados`.
// Without items: nothing to send, an empty results file, no scale contacted; unless `sondeo`, where
// each scale is asked what it holds.
const char* envia(const char* rutaBasculas, const std::string& rutaArticulos, const char* rutaResultados, bool sondeo)
{
    static thread_local std::string resultado;
    const auto escribe = [rutaResultados](const std::string& texto) {
        archivo_entero::reemplaza(rutaResultados, texto);
    };
    const std::unique_ptr<modulo::Modulo> comm = abreModulo();
    if (!*comm) {
        resultado = "No commL.dll";
        escribe(resultado + "\r\n");
        return resultado.c_str();
    }
    const auto enviaA = comm->funcion<Envia>("commL_envia");
    const std::vector<std::string> articulos = leeArticulos(rutaArticulos);
    if (enviaA == nullptr || (articulos.empty() && !sondeo)) {
        resultado = enviaA == nullptr ? "No commL.dll" : "";
        escribe(resultado.empty() ? "" : resultado + "\r\n");
        return resultado.c_str();
    }
    const std::string datos = conversacion(articulos);
    std::string problema;
    std::vector<Bascula> basculas = leeBasculas(rutaBasculas, problema);
    if (!problema.empty()) {
        resultado = problema;
        escribe(resultado + "\r\n");
        return resultado.c_str();
    }
    const int msConexion = entornoMs("DIBALSCOP_CONEXION_MS", 3000);
    // A scale loads its table at its own pace (real ones, 75 to 100 articles a second): the wait for
    // its answer grows with what it is sent.
    const long long msAnchos =
        static_cast<long long>(entornoMs("DIBALSCOP_RESPUESTA_MS", 15000)) +
        static_cast<long long>(entornoMs("DIBALSCOP_MS_POR_ARTICULO", 50)) * static_cast<long long>(articulos.size());
    const int msRespuesta = static_cast<int>(std::min<long long>(msAnchos, std::numeric_limits<int>::max()));
    std::vector<ResultadoBascula> resultados(basculas.size());
    std::atomic<size_t> siguiente{0};
    const auto trabaja = [&] {
        for (size_t i = siguiente++; i < basculas.size(); i = siguiente++) {
            Bascula& b = basculas[i];
            if (b.fallo) {
                continue;
            }
            char error[256] = {};
            const auto inicio = std::chrono::steady_clock::now();
            const int codigo = enviaA(b.ip.c_str(), b.puerto, datos.data(), datos.size(), msConexion, msRespuesta,
                                      error, sizeof error);
            resultados[i].ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)
                    .count();
            resultados[i].codigo = codigo;
            resultados[i].texto = error;
            b.fallo = codigo != resultado_envio::kOk;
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
    std::ostringstream fallidas;
    for (const Bascula& b : basculas) {
        if (b.fallo) {
            fallidas << (fallidas.tellp() > 0 ? ", " : "") << b.nombre();
        }
    }
    resultado = fallidas.str().empty() ? "OK" : fallidas.str();
    escribe(resultado + "\r\n" + lineasPorBascula(basculas, resultados));
    return resultado.c_str();
}

}  // namespace

extern "C" DIBAL_EXPORTA const char* DataSend2()
{
    return envia("./dibalscopScales.ini", rutaArticulos(), "./dibalscopResults.Txt", false);
}

// The same send on the files named: a scale list, an items file and the results file to write. An
// empty items file asks each scale what it holds and sends nothing.
extern "C" DIBAL_EXPORTA const char* DataSendFiles(const char* basculas, const char* articulos, const char* resultados)
{
    if (basculas == nullptr || articulos == nullptr || resultados == nullptr) {
        return "";
    }
    return envia(basculas, articulos, resultados, true);
}
