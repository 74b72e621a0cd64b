/*
 * Blank handling and UTF-8 conversion for text: the emptiness test runs on a stripped copy, so "
 * \r\n" counts as empty and a lone tab does not.
 */
#include "platform/Texto.h"

namespace zelvanto {

QString SinBlancos(const QString& texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c != u' ' && c != u'\r' && c != u'\n') {
            resultado.append(c);
        }
    }
    return resultado;
}

bool EsVacio(const QString& texto)
{
    return SinBlancos(texto).isEmpty();
}

QString DeUtf8(std::string_view texto)
{
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

}  // namespace zelvanto
