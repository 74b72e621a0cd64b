/*
 * Builds the table that maps each of the 256 bytes of a code page to one UTF-16 unit, by asking
 * iconv about the bytes one at a time. An unknown code page, or one that is not of single bytes,
 * ends in an Error.
 */
#include "platform/TablaCodigo.h"

#include "platform/Errores.h"

#include <iconv.h>

#include <cerrno>

namespace zelvanto {

namespace {

// RAII for one iconv descriptor.
class Iconv {
public:
    Iconv(const char* a, const char* de) : cd_(iconv_open(a, de)) {}
    ~Iconv()
    {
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

std::array<char16_t, 256> TablaDeCodigo(const QString& nombre)
{
    const QByteArray nombreC = nombre.toLatin1();
    Iconv cd("UTF-16LE", nombreC.constData());
    if (!cd.valido()) {
        throw Error(QStringLiteral("Código de página desconocido: ") + nombre, QStringLiteral("ZELVANTO_CODEPAGE"));
    }
    std::array<char16_t, 256> tabla{};
    for (int b = 0; b < 256; ++b) {
        char entrada = static_cast<char>(b);
        char salida[8] = {};
        char* pe = &entrada;
        char* ps = salida;
        size_t le = 1;
        size_t ls = sizeof salida;
        // Back to the initial state, so that nothing left by one byte changes the next.
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd.get(), &pe, &le, &ps, &ls);
        // A byte the code page leaves undefined (EILSEQ) keeps its own value: 0x81 in windows-1252
        // becomes U+0081.
        char16_t u = static_cast<char16_t>(b);
        if (r != static_cast<size_t>(-1) && sizeof salida - ls == 2) {
            // Low byte first: 0x80 in windows-1252 gives AC 20, joined as 0x20AC, the euro sign.
            u = static_cast<char16_t>(static_cast<unsigned char>(salida[0]) |
                                      (static_cast<unsigned char>(salida[1]) << 8));
        } else if (r != static_cast<size_t>(-1) || errno != EILSEQ) {
            // The lead byte of a multibyte code page lands here, since iconv answers EINVAL for an
            // incomplete character.
            throw Error(QStringLiteral("El código de página no es de un byte: ") + nombre,
                        QStringLiteral("ZELVANTO_CODEPAGE"));
        }
        tabla[static_cast<size_t>(b)] = u;
    }
    return tabla;
}

}  // namespace zelvanto
