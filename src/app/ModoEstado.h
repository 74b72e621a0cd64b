#pragma once

#include <QDate>

#include <optional>

namespace zelvanto {

// The scales, the last cycle and the listener from the store of the working folder, read while
// the service or the desktop may run; exit codes as SalidaEstado, 3 when the store cannot be read.
int EjecutaEstado();

// The history from `desde` (all that is kept when none) as CSV on stdout.
int EjecutaHistorial(std::optional<QDate> desde);

}  // namespace zelvanto
