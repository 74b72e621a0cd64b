/*
 * Checks a list of TCP destinations in parallel and gives back one text per destination, in the
 * same order. Each destination goes through prueba on its own thread, which rejects unusable
 * input, makes one attempt with IntentaConexionTcp and turns the outcome into a Spanish reason. An
 * empty text means the connection was accepted.
 */
#include "platform/PruebaTcp.h"

#include "platform/ConexionTcp.h"

#include <thread>

namespace zelvanto {

namespace {

QString prueba(const DestinoTcp& d, int plazoMs)
{
    if (d.host.isEmpty() || d.puerto <= 0 || d.puerto > 65535) {
        return QStringLiteral("sin dirección o puerto");
    }
    const IntentoTcp intento = IntentaConexionTcp(d.host, d.puerto, plazoMs);
    switch (intento.fin) {
        case IntentoTcp::Fin::Acepto:
            return {};
        case IntentoTcp::Fin::SinRespuesta:
            // Shown in seconds with two significant digits: 2500 ms gives "2.5".
            return QStringLiteral("no respondió en %1 s").arg(plazoMs / 1000.0, 0, 'g', 2);
        case IntentoTcp::Fin::SinNombre:
            return QStringLiteral("no se encontró %1: %2").arg(d.host, intento.texto);
        case IntentoTcp::Fin::Fallo:
            break;
    }
    return intento.texto;
}

}  // namespace

std::vector<QString> PruebaConexionesTcp(const std::vector<DestinoTcp>& destinos, int plazoMs)
{
    // One thread each, all at once: the slowest bounds the whole.
    std::vector<QString> motivos(destinos.size());
    std::vector<std::thread> hilos;
    hilos.reserve(destinos.size());
    for (size_t i = 0; i < destinos.size(); ++i) {
        // Each thread writes only its own slot of a vector that is already full size, so no lock
        // is needed; i is copied because the loop goes on changing it.
        hilos.emplace_back([&, i] { motivos[i] = prueba(destinos[i], plazoMs); });
    }
    // The threads refer to locals and to the caller's list, so all must end before the return.
    for (std::thread& h : hilos) {
        h.join();
    }
    return motivos;
}

}  // namespace zelvanto
