#pragma once

#include <QString>

#include <optional>

namespace zelvanto {

// The value of `nombre` in a file of plain NAME=value lines, as both systemd (EnvironmentFile) and the
// shell read /etc/default/zelvanto: blank lines and '#' comments skipped, one pair of matching
// quotes around the value taken off, the last assignment wins. None when the file does not name it;
// throws Error when the file cannot be read.
std::optional<QString> ValorDeArchivoEntorno(const QString& ruta, const QString& nombre);

}  // namespace zelvanto
