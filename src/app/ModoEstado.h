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

// Every installation of this machine (each ZELVANTO_INSTANCIAS/NOMBRE.conf, /etc/zelvanto by
// default, and the single one of ZELVANTO_AJUSTES, /etc/default/zelvanto, when its folder keeps a
// store), a line each, read-only; the exit code is the worst: critical, then unreadable, then warning.
int EjecutaEstadoTodas(FormatoEstado formato = FormatoEstado::Texto);

// The history from `desde` (all that is kept when none) as CSV on stdout.
int EjecutaHistorial(std::optional<QDate> desde);

}  // namespace zelvanto
