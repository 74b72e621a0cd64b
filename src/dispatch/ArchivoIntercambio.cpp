/*
 * Writes and reads text files in the ANSI code page. Encoded lines gather in lote_, which goes to
 * archivo_ once it reaches 64 KiB and a last time in confirma().
 */
#include "dispatch/ArchivoIntercambio.h"

#include "platform/CodigoAnsi.h"

#include <QFile>

namespace zelvanto {

namespace {

constexpr qsizetype kLote = qsizetype{64} * 1024;

}  // namespace

ArchivoDeLineas::ArchivoDeLineas(const QString& ruta, const CodigoAnsi& codigo) : ruta_(ruta), codigo_(codigo)
{
    // The extra 4096 bytes take the line that carries the batch past kLote, so the buffer need not
    // grow for ordinary lines.
    lote_.reserve(kLote + 4096);
}

void ArchivoDeLineas::agrega(const QString& linea)
{
    codigo_.codificaEn(lote_, linea);
    lote_ += "\r\n";
    if (lote_.size() >= kLote) {
        escribeLote();
    }
}

void ArchivoDeLineas::confirma()
{
    // Needed even with no lines waiting, since it creates archivo_ for the call below.
    escribeLote();
    archivo_->confirma();
}

void ArchivoDeLineas::escribeLote()
{
    if (!archivo_) {
        archivo_.emplace(ruta_);
    }
    archivo_->escribe(lote_);
    // Keeps the reserved memory for the next batch, which clear() would release.
    lote_.truncate(0);
}

void GuardaLineas(const QString& ruta, const QStringList& lineas, const CodigoAnsi& codigo)
{
    ArchivoDeLineas archivo(ruta, codigo);
    for (const QString& l : lineas) {
        archivo.agrega(l);
    }
    archivo.confirma();
}

std::optional<QString> LeePrimeraLinea(const QString& ruta, const CodigoAnsi& codigo)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray linea = f.readLine();
    while (linea.endsWith('\n') || linea.endsWith('\r')) {
        linea.chop(1);
    }
    // readLine stops only at LF, so a lone CR is still inside: "A\rB" gives "A".
    const qsizetype cr = linea.indexOf('\r');
    if (cr >= 0) {
        linea.truncate(cr);
    }
    return codigo.decodifica(linea);
}

}  // namespace zelvanto
