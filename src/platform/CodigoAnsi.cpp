#include "platform/CodigoAnsi.h"

#include <iconv.h>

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

const CodigoAnsi& CodigoAnsi::delSistema()
{
    static const CodigoAnsi codigo([] {
        const QString nombre = qEnvironmentVariable("ZELVANTO_CODEPAGE");
        return nombre.isEmpty() ? QStringLiteral("WINDOWS-1252") : nombre;
    }());
    return codigo;
}

CodigoAnsi::CodigoAnsi(const QString& nombre) : nombre_(nombre)
{
    const QByteArray nombreC = nombre.toLatin1();
    Iconv cd("UTF-16LE", nombreC.constData());
    if (!cd.valido()) {
        throw std::runtime_error("Código de página desconocido: " + nombreC.toStdString());
    }
    for (int b = 0; b < 256; ++b) {
        char entrada = static_cast<char>(b);
        char salida[8] = {};
        char* pe = &entrada;
        char* ps = salida;
        size_t le = 1;
        size_t ls = sizeof salida;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd.get(), &pe, &le, &ps, &ls);
        char16_t u = static_cast<char16_t>(b);
        if (r != static_cast<size_t>(-1) && sizeof salida - ls == 2) {
            u = static_cast<char16_t>(static_cast<unsigned char>(salida[0]) |
                                      (static_cast<unsigned char>(salida[1]) << 8));
        } else if (r != static_cast<size_t>(-1) || errno != EILSEQ) {
            throw std::runtime_error("El código de página no es de un byte: " + nombreC.toStdString());
        }
        aUnicode_[static_cast<size_t>(b)] = u;
        aAnsi_.insert(u, static_cast<char>(b));
    }
}

QByteArray CodigoAnsi::codifica(const QString& texto) const
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the page, one "?"
            bytes.append('?');
            continue;
        }
        const auto it = aAnsi_.constFind(c);
        bytes.append(it != aAnsi_.constEnd() ? *it : '?');
    }
    return bytes;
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
        destino[i] = QChar(aUnicode_[static_cast<unsigned char>(datos[i])]);
    }
    return texto;
}

}  // namespace zelvanto
