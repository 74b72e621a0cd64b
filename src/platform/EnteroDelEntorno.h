#pragma once

#include <QString>
#include <QtGlobal>

namespace zelvanto {

// A whole-number setting of this machine: its default when the variable is not set; otherwise a
// whole number from minimo to maximo, or an Error that names the variable, the unit and the range,
// which the entry points turn into exit code 5 ("abc" must never become 0 in silence).
qint64 EnteroDelEntorno(const char* nombre, qint64 minimo, qint64 maximo, qint64 porOmision, const QString& unidad);

}  // namespace zelvanto
