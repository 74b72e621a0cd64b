#pragma once

#include "estado/ValoresEstado.h"

#include <QString>

namespace zelvanto {

// The history as CSV (RFC 4180, comma-separated, UTF-8): a header line, then a line per cycle.
QString CabeceraHistorialCsv();
QString LineaHistorialCsv(const CicloRegistrado& ciclo);

}  // namespace zelvanto
