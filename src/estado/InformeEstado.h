#pragma once

#include "estado/ValoresEstado.h"
#include "platform/CodigosSalida.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace zelvanto {

// What the store says, as read for the status check.
struct LecturaEstado {
    std::vector<EstadoDeBascula> basculas;
    std::optional<CicloRegistrado> ultimoCiclo;
    // The process to judge the listening by (one alive that listens, if any); none when no
    // process ever listened here (sends from a timer with --enviar).
    std::optional<EstadoEscucha> escucha;
    bool procesoEscuchaVivo = false;  // the process of `escucha` still runs
    // The scales ("address:port") that do not hold the last send's lines, and how many lines that is.
    std::vector<QString> sinLoUltimo;
    std::optional<qint64> lineasRegistro;
    // Free space where the tool writes, when known.
    std::optional<qint64> libreBytes;
};

// Less free space than this stops the cycles, which write their files whole.
inline constexpr qint64 kLibreMinimo = qint64{16} * 1024 * 1024;
// A process that listens renews its sign of life every 5 minutes; one older than this is stale.
inline constexpr qint64 kLatidoMaximoSeg = qint64{15} * 60;

struct InformeEstado {
    QString texto;  // lines for a person, each ending in '\n'
    int salida = kEstadoBien;
};

// A scale that answered yet holds fewer items than the record, or lacks part of the last send.
bool TieneMenos(const LecturaEstado& lectura, const EstadoDeBascula& bascula);
bool LeFaltaLoUltimo(const LecturaEstado& lectura, const EstadoDeBascula& bascula);

// The table of the scales, the last cycle and the listener, with the verdict.
InformeEstado EvaluaEstado(const LecturaEstado& lectura, const QDateTime& ahora, std::chrono::hours maximoSinCiclo);

}  // namespace zelvanto
