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
    std::optional<EstadoEscucha> escucha;
    bool procesoEscuchaVivo = false;  // the process that wrote `escucha` still runs
};

struct InformeEstado {
    QString texto;  // lines for a person, each ending in '\n'
    int salida = kEstadoBien;
};

// The table of the scales, the last cycle and the listener, with the verdict.
InformeEstado EvaluaEstado(const LecturaEstado& lectura, const QDateTime& ahora, std::chrono::hours maximoSinCiclo);

}  // namespace zelvanto
