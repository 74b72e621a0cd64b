/*
 * Converts text between UTF-16 and a single-byte code page with two tables: byte to character, and
 * its inverse, which the constructor fills once. After that each conversion is a plain lookup per
 * unit, and a character the page lacks becomes a question mark.
 */
#include "platform/CodigoAnsi.h"
#include "platform/TablaCodigo.h"

#include <algorithm>

namespace zelvanto {

CodigoAnsi CodigoAnsi::delEntorno()
{
    const QString nombre = qEnvironmentVariable("ZELVANTO_CODEPAGE");
    return CodigoAnsi(nombre.isEmpty() ? QStringLiteral("WINDOWS-1252") : nombre);
}

CodigoAnsi::CodigoAnsi(const QString& nombre) : nombre_(nombre), aUnicode_(TablaDeCodigo(nombre)), aAnsi_(0x10000, -1)
{
    // Entries no byte maps to keep their -1. Were two bytes to share a character, the higher one
    // would be used for encoding.
    for (int b = 0; b < 256; ++b) {
        aAnsi_[aUnicode_[static_cast<size_t>(b)]] = static_cast<std::int16_t>(b);
    }
}

QByteArray CodigoAnsi::codifica(const QString& texto) const
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    codificaEn(bytes, texto);
    return bytes;
}

void CodigoAnsi::codificaEn(QByteArray& destino, QStringView texto) const
{
    const qsizetype inicio = destino.size();
    // An upper bound, as a surrogate pair takes two units but gives one byte: "a", a pair and "b"
    // reserve 4 bytes, write 3, and truncate() drops the last.
    const qsizetype necesario = inicio + texto.size();
    // Growth doubles, so that appending line after line stays linear.
    if (destino.capacity() < necesario) {
        destino.reserve(std::max(necesario, 2 * destino.capacity()));
    }
    destino.resize(necesario);
    char* salida = destino.data() + inicio;
    const char16_t* c = texto.utf16();
    const char16_t* const fin = c + texto.size();
    for (; c < fin; ++c) {
        if (QChar::isHighSurrogate(*c) && c + 1 < fin && QChar::isLowSurrogate(*(c + 1))) {
            ++c;  // one character outside the page, one "?"
            *salida++ = '?';
            continue;
        }
        const std::int16_t b = aAnsi_[*c];
        *salida++ = b >= 0 ? static_cast<char>(b) : '?';
    }
    destino.truncate(salida - destino.constData());
}

QString CodigoAnsi::decodifica(const QByteArray& bytes) const
{
    return decodifica(bytes.constData(), bytes.size());
}

QString CodigoAnsi::decodifica(const char* datos, qsizetype largo) const
{
    QString texto(largo, Qt::Uninitialized);
    QChar* destino = texto.data();
    for (qsizetype i = 0; i < largo; ++i) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed and index
        // outside the table.
        destino[i] = QChar(aUnicode_[static_cast<unsigned char>(datos[i])]);
    }
    return texto;
}

}  // namespace zelvanto
