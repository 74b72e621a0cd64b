/*
 * Parses a text strictly into a 64-bit integer, throwing on overflow too.
 */
#include "platform/Conversiones.h"

#include "platform/Errores.h"

namespace zelvanto {

qint64 EnteroEstricto(QStringView texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size() && texto.at(inicio) == u' ') {
        ++inicio;
    }
    const QStringView cifras = texto.mid(inicio);
    bool ok = false;
    const qint64 valor = cifras.toLongLong(&ok, 10);
    // toLongLong tolerates surrounding whitespace, so the sizes are compared: "12 " has 3
    // characters against 2 trimmed and is refused.
    if (!ok || cifras.trimmed().size() != cifras.size()) {
        throw ErrorConversion(QStringLiteral("'%1' no es un valor entero válido").arg(texto));
    }
    return valor;
}

}  // namespace zelvanto
