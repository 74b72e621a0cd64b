#pragma once

#include "platform/EscrituraDurable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelvanto {

class CodigoAnsi;

// Writes lines in the ANSI code page with CR LF after each (an empty list gives zero bytes):
// beside the target first, flushed to disk, then renamed over it, so a reader sees the old file
// or the new one and never half of one. Throws ErrorEntradaSalida.
void GuardaLineas(const QString& ruta, const QStringList& lineas, const CodigoAnsi& codigo);
// Lines written as GuardaLineas writes them, one at a time: they reach the new file in batches, so
// a long file is never held whole in memory. The new file is made with the first batch, so a short
// file fails where a file written whole would; until confirma() the old file stays as it was.
class ArchivoDeLineas {
public:
    ArchivoDeLineas(const QString& ruta, const CodigoAnsi& codigo);
    void agrega(const QString& linea);
    void confirma();

private:
    void escribeLote();

    QString ruta_;
    const CodigoAnsi& codigo_;
    std::optional<ArchivoAtomico> archivo_;
    QByteArray lote_;
};

// The first line of a text file in the ANSI code page (up to the first line break; an empty file
// reads as an empty line); none when the file does not exist.
std::optional<QString> LeePrimeraLinea(const QString& ruta, const CodigoAnsi& codigo);

}  // namespace zelvanto
