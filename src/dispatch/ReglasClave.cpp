/*
 * Sorts an article key into accepted or one of three refusals, and supplies the Spanish wording
 * and the weight codes that go with it. A caller classifies the key first and hands a refusal on
 * to TextosDeRechazo, which finds its row in one constant table and fills in the markers.
 * LineaErrorClave builds the comma-separated line of the error list without looking at the
 * refusal. Nothing is kept between calls.
 */
#include "dispatch/ReglasClave.h"

#include <QStringList>

namespace zelvanto {

ResultadoClave ClasificaClave(const QString& clave)
{
    if (clave.isEmpty()) {
        return ResultadoClave::SinClave;
    }
    // Length comes before content, so "12345A" is MayorACinco, and only a key of one to five
    // characters, such as "12A", can come out as Alfanumerica.
    if (clave.size() > 5) {
        return ResultadoClave::MayorACinco;
    }
    for (const QChar c : clave) {
        // A plain ASCII range, narrower than QChar::isDigit, which takes digits of other scripts
        // too. A space or a sign also refuses the key: " 123" is Alfanumerica.
        if (c < u'0' || c > u'9') {
            return ResultadoClave::Alfanumerica;
        }
    }
    return ResultadoClave::Aceptada;
}

namespace {

// The words of each refusal: %1 the article's name, %2 its key, %3 the key role's name.
struct PlantillaRechazo {
    ResultadoClave resultado;
    const char16_t* causa;
    const char16_t* detalle;
    const char16_t* bitacora;
    const char16_t* motivo;
};

constexpr PlantillaRechazo kRechazos[] = {
    {ResultadoClave::SinClave, u"No fue posible generar el cambio de precio de los articulos por falta de clave.",
     u"El artículo %1 no cuenta con una clave asignada en el rol %3",
     u"El artículo %1 no cuenta con una clave asignada en el rol %3", u"no tiene clave en el rol %3"},
    {ResultadoClave::MayorACinco,
     u"No fue posible generar el cambio de precio de los articulos por clave mayor a 5 digitos.",
     u"El artículo %1 con la clave: %2", u"Error por clave mayor a 5 digitos en el artículo %1",
     u"clave mayor a 5 dígitos"},
    {ResultadoClave::Alfanumerica,
     u"No fue posible generar el cambio de precio de los articulos por la clave alfanumérica.",
     u"El artículo %1 con la clave: %2", u"Error por la clave alfanumérica en el artículo %1", u"clave alfanumérica"},
};

// Each marker replaced once, in one pass: a name that holds "%2" stays as it is.
QString Rellena(QStringView plantilla, const QString& nombre, const QString& clave, const QString& rol)
{
    QString r;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        // A '%' that ends the template, or stands before anything but 1, 2 or 3, is copied as
        // ordinary text.
        if (plantilla[i] == u'%' && i + 1 < plantilla.size()) {
            const char16_t n = plantilla[i + 1].unicode();
            if (n == u'1' || n == u'2' || n == u'3') {
                r += n == u'1' ? nombre : n == u'2' ? clave : rol;
                ++i;
                continue;
            }
        }
        r += plantilla[i];
    }
    return r;
}

}  // namespace

TextosRechazo TextosDeRechazo(ResultadoClave resultado, const QString& clave, const QString& nombre, const QString& rol)
{
    for (const PlantillaRechazo& p : kRechazos) {
        if (p.resultado == resultado) {
            return {Rellena(p.causa, nombre, clave, rol), Rellena(p.detalle, nombre, clave, rol),
                    Rellena(p.bitacora, nombre, clave, rol), Rellena(p.motivo, nombre, clave, rol)};
        }
    }
    // Aceptada has no row in the table and ends here, with four empty texts.
    return {};
}

int BanderaPeso(const QString& pesado)
{
    // The comparison is exact, case included: "pesado" gives 1. "Pesado" gives 0 here but "2" in
    // CodigoPesoError, so neither function can stand in for the other.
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
        // Escaping the backslash itself keeps the result unambiguous: a typed \n comes out as \\n,
        // a real line break as \n.
        if (u == u'\\') {
            r += QStringLiteral("\\\\");
        } else if (u == u'\r') {
            r += QStringLiteral("\\r");
        } else if (u == u'\n') {
            r += QStringLiteral("\\n");
        } else if (u == u'\t') {
            r += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7f || u == u',') {
            // Padded to two hex digits, so character 7 is written \x07.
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
    // Commas leave the name before it is escaped, so \x2C can appear in the key or the days but
    // not in the name.
    QString sinComas = nombre;
    sinComas.remove(u',');
    const QStringList campos = {enUnCampo(clave), enUnCampo(sinComas), codigo, precio.textoCorto(),
                                enUnCampo(dias),  tecla.textoCorto(),  codigo};
    return campos.join(u',');
}

}  // namespace zelvanto
