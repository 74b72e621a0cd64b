#include "dispatch/LineaArticulo.h"

#include "platform/Errores.h"

namespace zelvanto {

QDate FechaCaducidad(const QDate& hoy, qint64 dias)
{
    constexpr qint64 kDiezMilAnios = 3'660'000;  // beyond any date in either direction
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
    QString nombre = a.nombre.left(20);
    nombre.remove(u',').remove(u'|').remove(u'\r').remove(u'\n');
    const QString precio = a.precio.diezmilesimos() < 0 ? QStringLiteral("0") : a.precio.textoCorto();
    const QString peso = QString::number(a.pesado);
    QString l;
    l.reserve(96);
    l += Aplicar ? u'A' : u'M';
    l += u'|';
    l += a.clave.rightJustified(5, u'0');
    l += u'|';
    l += a.tecla.textoCorto();
    l += u'|';
    l += precio;
    l += u'|';
    l += nombre;
    l += u'|';
    l += nombre;
    l += u'|';
    l += peso;
    l += QStringLiteral("|1|");
    l += peso;
    l += u'|';
    l += peso;
    l += QStringLiteral("|0|");
    l += precio;
    l += u'|';
    l += caducidad;
    l += u'|';
    l += caducidad;
    l += QStringLiteral("|200|AACCCCCCEEEEEE");
    return l;
}

}  // namespace zelvanto
