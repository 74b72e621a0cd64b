#pragma once

#include "estado/LecturaInstalacion.h"
#include "estado/ValoresEstado.h"
#include "platform/CodigosSalida.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace zelvanto {

// Less free space than this stops the cycles, which write their files whole.
inline constexpr qint64 kLibreMinimo = qint64{16} * 1024 * 1024;
// A process that listens renews its sign of life every 5 minutes; one older than this is stale.
inline constexpr qint64 kLatidoMaximoSeg = qint64{15} * 60;

struct InformeEstado {
    QString texto;  // lines for a person, each ending in '\n'
    int salida = kEstadoBien;
};

// The table of the scales, the last cycle and the listener, with the verdict.
InformeEstado EvaluaEstado(const LecturaEstado& lectura, const QDateTime& ahora, std::chrono::hours maximoSinCiclo);

}  // namespace zelvanto
