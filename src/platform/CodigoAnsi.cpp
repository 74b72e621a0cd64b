/*
 * Converts between UTF-16 and a single-byte code page through two tables, so that iconv is needed
 * only while an object is being built. The constructor decodes each of the 256 byte values once
 * and fills both directions together. After that, encoding and decoding are plain lookups that
 * change no member and never fail: what has no byte becomes a question mark.
 */
#include "platform/CodigoAnsi.h"
#include "platform/Errores.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace zelvanto {

namespace {

// RAII for one iconv descriptor.
class Iconv {
public:
    Iconv(const char* a, const char* de) : cd_(iconv_open(a, de)) {}
    ~Iconv()
    {
        // iconv_open reports failure as -1, which must not reach iconv_close.
        if (valido()) {
            iconv_close(cd_);
        }
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valido() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

}  // namespace

CodigoAnsi CodigoAnsi::delEntorno()
{
    const QString nombre = qEnvironmentVariable("ZELVANTO_CODEPAGE");
    return CodigoAnsi(nombre.isEmpty() ? QStringLiteral("WINDOWS-1252") : nombre);
}

CodigoAnsi::CodigoAnsi(const QString& nombre) : nombre_(nombre), aAnsi_(0x10000, -1)
{
    const QByteArray nombreC = nombre.toLatin1();
    Iconv cd("UTF-16LE", nombreC.constData());
    if (!cd.valido()) {
        throw Error(QStringLiteral("Código de página desconocido: ") + nombre, QStringLiteral("ZELVANTO_CODEPAGE"));
    }
    for (int b = 0; b < 256; ++b) {
        char entrada = static_cast<char>(b);
        char salida[8] = {};
        char* pe = &entrada;
        char* ps = salida;
        size_t le = 1;
        size_t ls = sizeof salida;
        // Returns the descriptor to its initial state, so one byte's outcome cannot affect the
        // next.
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd.get(), &pe, &le, &ps, &ls);
        char16_t u = static_cast<char16_t>(b);
        // Two bytes out mean exactly one UTF-16 unit, low byte first: 0x80 in Windows-1252 gives
        // AC 20, joined as 0x20AC. A byte rejected with EILSEQ keeps the value set above.
        if (r != static_cast<size_t>(-1) && sizeof salida - ls == 2) {
            u = static_cast<char16_t>(static_cast<unsigned char>(salida[0]) |
                                      (static_cast<unsigned char>(salida[1]) << 8));
        } else if (r != static_cast<size_t>(-1) || errno != EILSEQ) {
            // Reached when a byte yields anything but one unit, or fails otherwise, as the first
            // byte of a multibyte character does with EINVAL.
            throw Error(QStringLiteral("El código de página no es de un byte: ") + nombre,
                        QStringLiteral("ZELVANTO_CODEPAGE"));
        }
        aUnicode_[static_cast<size_t>(b)] = u;
        aAnsi_[u] = static_cast<std::int16_t>(b);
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
    // One byte per UTF-16 unit is the upper bound, since a surrogate pair shrinks to one byte.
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
        // A surrogate without its partner is looked up here like any other unit.
        const std::int16_t b = aAnsi_[*c];
        *salida++ = b >= 0 ? static_cast<char>(b) : '?';
    }
    // Drops the room pairs left over: "a", an emoji and "b" are 4 units but 3 bytes.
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
        // Without the unsigned cast, bytes from 0x80 up could become negative indexes where char
        // is signed.
        destino[i] = QChar(aUnicode_[static_cast<unsigned char>(datos[i])]);
    }
    return texto;
}

}  // namespace zelvanto
