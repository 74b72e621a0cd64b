#pragma once

#include "estado/ValoresEstado.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace zelvanto {

class AlmacenLocal;

// How each scale has been doing, by its address, on the tool's store. Every failure throws Error.
class EstadosBasculas {
public:
    explicit EstadosBasculas(AlmacenLocal& almacen) : almacen_(almacen) {}

    // One send's outcome per scale, at a moment, inside the caller's transaction (SalidasEnvio
    // records a send whole); gives back the state of each scale whose state (good, or the kind of
    // failure) is not the one it had, a scale first seen included. A scale the send did not reach
    // keeps its state; one not in `conocidas` ("address:port") left the scale list and is forgotten.
    std::vector<EstadoDeBascula> mueve(const std::vector<ResultadoBascula>& resultados, const QStringList& conocidas,
                                       const QDateTime& momento);
    // Every scale ever sent to and still listed, by its entry and address.
    std::vector<EstadoDeBascula> basculas();

private:
    AlmacenLocal& almacen_;
};

}  // namespace zelvanto
