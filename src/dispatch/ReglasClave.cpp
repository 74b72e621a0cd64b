#include "dispatch/ReglasClave.h"

#include <QStringList>

namespace zelvanto {

ResultadoClave ClasificaClave(const QString& clave)
{
    if (clave.isEmpty()) {
        return ResultadoClave::SinClave;
    }
    if (clave.size() > 5) {
        return ResultadoClave::MayorACinco;
    }
    for (const QChar c : clave) {
        if (c < u'0' || c > u'9') {
            return ResultadoClave::Alfanumerica;
        }
    }
    return ResultadoClave::Aceptada;
}

int BanderaPeso(const QString& pesado)
{
    return pesado == QStringLiteral("S") || pesado == QStringLiteral("Pesado") || pesado == QStringLiteral("PESADO")
               ? 0
               : 1;
}

QString CodigoPesoError(const QString& pesado)
{
    return pesado == QStringLiteral("S") ? QStringLiteral("1") : QStringLiteral("2");
}

namespace {

// A field kept as read, but on one line and in one field: the breaks and other control characters,
// the comma and the backslash itself are written as visible escapes (\r, \n, \t, \x2C, \\).
QString enUnCampo(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\\') {
            r += QStringLiteral("\\\\");
        } else if (u == u'\r') {
            r += QStringLiteral("\\r");
        } else if (u == u'\n') {
            r += QStringLiteral("\\n");
        } else if (u == u'\t') {
            r += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7f || u == u',') {
            r += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        } else {
            r += c;
        }
    }
    return r;
}

}  // namespace

QString LineaErrorClave(const QString& clave, const QString& nombre, const QString& pesado, Dinero precio,
                        const QString& dias, Dinero tecla)
{
    const QString codigo = CodigoPesoError(pesado);
    QString sinComas = nombre;
    sinComas.remove(u',');
    const QStringList campos = {enUnCampo(clave), enUnCampo(sinComas), codigo, precio.textoCorto(),
                                enUnCampo(dias),  tecla.textoCorto(),  codigo};
    return campos.join(u',');
}

}  // namespace zelvanto
