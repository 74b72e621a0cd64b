#pragma once

#include <QDate>

#include <optional>

namespace zelvanto {

enum class FormatoEstado {
    Texto,       // for a person
    Prometheus,  // for node_exporter's textfile collector
};

// The scales, the last cycle and the listener from the store of the working folder, read while
// the service or the desktop may run; exit codes as SalidaEstado, 3 when the store cannot be read.
// The installation's name for the metrics is ZELVANTO_INSTANCIA, "zelvanto" when unset.
int EjecutaEstado(FormatoEstado formato = FormatoEstado::Texto);

// The history from `desde` (all that is kept when none) as CSV on stdout.
int EjecutaHistorial(std::optional<QDate> desde);

}  // namespace zelvanto
