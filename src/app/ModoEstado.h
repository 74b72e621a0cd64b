#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace zelvanto {

enum class FormatoEstado {
    Texto,       // for a person
    Prometheus,  // for node_exporter's textfile collector
};

// The scales, the last cycle and the listener from the store of the working folder, read while
// the service or the desktop may run; exit codes as SalidaEstado, 3 when the store cannot be read.
// The installation's name for the metrics is ZELVANTO_INSTANCIA, "zelvanto" when unset.
// With `salida`, written whole into that file (beside it, then renamed) instead of stdout; a file
// that cannot be written is said on stderr and exit code 3.
int EjecutaEstado(FormatoEstado formato = FormatoEstado::Texto, const std::optional<QString>& salida = {});

// Every installation of this machine (each ZELVANTO_INSTANCIAS/NOMBRE.conf, /etc/zelvanto by
// default, and the single one of ZELVANTO_AJUSTES, /etc/default/zelvanto, when its folder keeps a
// store), a line each, read-only; the exit code is the worst: critical, then unreadable, then warning.
int EjecutaEstadoTodas(FormatoEstado formato = FormatoEstado::Texto, const std::optional<QString>& salida = {});

// The history from `desde` (all that is kept when none) as CSV on stdout.
int EjecutaHistorial(std::optional<QDate> desde);

}  // namespace zelvanto
