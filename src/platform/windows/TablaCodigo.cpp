#include "platform/TablaCodigo.h"

#include "platform/Errores.h"

#include <QRegularExpression>

#include <windows.h>

namespace zelvanto {

namespace {

// The code page's number from the names the Linux side takes (iconv's): WINDOWS-1252, CP850,
// IBM437, ISO-8859-15; 0 for a name Windows has no number for.
UINT NumeroDeCodigo(const QString& nombre)
{
    static const QRegularExpression numerado(QStringLiteral("^(?:WINDOWS-|CP|IBM)(\\d{3,5})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression iso(QStringLiteral("^ISO-?8859-(\\d{1,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = numerado.match(nombre); m.hasMatch()) {
        return m.captured(1).toUInt();
    }
    if (const auto m = iso.match(nombre); m.hasMatch()) {
        return 28590 + m.captured(1).toUInt();
    }
    return 0;
}

}  // namespace

std::array<char16_t, 256> TablaDeCodigo(const QString& nombre)
{
    const UINT codigo = NumeroDeCodigo(nombre);
    CPINFO info{};
    if (codigo == 0 || ::GetCPInfo(codigo, &info) == 0) {
        throw Error(QStringLiteral("Código de página desconocido: ") + nombre, QStringLiteral("ZELVANTO_CODEPAGE"));
    }
    if (info.MaxCharSize != 1) {
        throw Error(QStringLiteral("El código de página no es de un byte: ") + nombre,
                    QStringLiteral("ZELVANTO_CODEPAGE"));
    }
    std::array<char16_t, 256> tabla{};
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t u = 0;
        // A byte the page leaves undefined keeps its own value, as on Linux.
        tabla[static_cast<size_t>(b)] = ::MultiByteToWideChar(codigo, MB_ERR_INVALID_CHARS, &byte, 1, &u, 1) == 1
                                            ? static_cast<char16_t>(u)
                                            : static_cast<char16_t>(b);
    }
    return tabla;
}

}  // namespace zelvanto
