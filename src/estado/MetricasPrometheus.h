#pragma once

#include "estado/InformeEstado.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace zelvanto {

// One installation's state as the status check read it.
struct EstadoInstalacion {
    QString nombre;                        // the `installation` label
    std::optional<LecturaEstado> lectura;  // none: its store could not be read
    int salida = kEstadoIlegible;          // the status check's verdict
};

// The installations' state in the Prometheus text exposition format, as node_exporter's textfile
// collector reads it: each metric family once, with a sample per installation (and per scale).
// `maximoSinCiclo` is the verdict's (ZELVANTO_ESTADO_HORAS), given as a metric of its own.
QString TextoPrometheus(const std::vector<EstadoInstalacion>& instalaciones, const QDateTime& ahora,
                        std::chrono::hours maximoSinCiclo);

}  // namespace zelvanto
