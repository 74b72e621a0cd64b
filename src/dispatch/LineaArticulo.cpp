/*
 * Builds one article's line for the items file, along with the expiry date it carries. The
 * overload taking today's date works out and formats the expiry date, then hands over to the one
 * taking text, which joins the fields.
 */
#include "dispatch/LineaArticulo.h"

#include "platform/Errores.h"

namespace zelvanto {

QDate FechaCaducidad(const QDate& hoy, qint64 dias)
{
    constexpr qint64 kDiezMilAnios = 3'660'000;  // beyond any date in either direction
    // The range is tested before addDays(), so a huge count never reaches the date arithmetic; it
    // becomes a null date and throws below, as an invalid hoy does.
    const QDate fecha = dias >= -kDiezMilAnios && dias <= kDiezMilAnios ? hoy.addDays(dias) : QDate();
    if (!fecha.isValid() || fecha.year() < 1 || fecha.year() > 9999) {
        throw ErrorConversion(QStringLiteral("%1 días de caducidad no dan una fecha válida").arg(dias));
    }
    return fecha;
}

QString AgregaArticulo(const ArticuloBascula& a, bool Aplicar, const QDate& hoy, const FormatosRegionales& formatos)
{
    return AgregaArticulo(a, Aplicar, formatos.fechaCortaDe(FechaCaducidad(hoy, a.diasCaducidad)));
}

QString AgregaArticulo(const ArticuloBascula& a, bool Aplicar, const QString& caducidad)
{
    // The cut comes before the removals: 20 characters with two commas leave 18, not refilled from
    // the rest.
    QString nombre = a.nombre.left(20);
    nombre.remove(u',').remove(u'|').remove(u'\r').remove(u'\n');
    // A negative price goes out as "0", in both price fields.
    const QString precio = a.precio.diezmilesimos() < 0 ? QStringLiteral("0") : a.precio.textoCorto();
    const QString peso = QString::number(a.pesado);
    // One expression: the builder sizes the line once.
    return QString(QChar(Aplicar ? u'A' : u'M') + u'|' + a.clave.rightJustified(5, u'0') + u'|' + a.tecla.textoCorto() +
                   u'|' + precio + u'|' + nombre + u'|' + nombre + u'|' + peso + QStringLiteral("|1|") + peso + u'|' +
                   peso + QStringLiteral("|0|") + precio + u'|' + caducidad + u'|' + caducidad +
                   QStringLiteral("|200|AACCCCCCEEEEEE"));
}

}  // namespace zelvanto
