#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zelvanto {

// Writes lines in the ANSI code page with CR LF after each (an empty list gives zero bytes):
// beside the target first, flushed to disk, then renamed over it, so a reader sees the old file
// or the new one and never half of one. Throws ErrorEntradaSalida.
void GuardaLineas(const QString& ruta, const QStringList& lineas);
// One line in the ANSI code page with its CR LF, appended to `bytes` (written with EscribeAtomico,
// as GuardaLineas writes).
void AgregaLinea(QByteArray& bytes, const QString& linea);

// The first line of a text file in the ANSI code page (up to the first line break; an empty file
// reads as an empty line); none when the file does not exist.
std::optional<QString> LeePrimeraLinea(const QString& ruta);

}  // namespace zelvanto
