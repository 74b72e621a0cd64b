#include "dispatch/LineaArticulo.h"

#include <QStringList>

namespace zelvanto {

QString AgregaArticulo(const ArticuloBascula& a, bool Aplicar, const QDate& hoy, const FormatosRegionales& formatos)
{
    QString nombre = a.nombre.left(20);
    nombre.remove(u',').remove(u'|').remove(u'\r').remove(u'\n');
    const QString precio = a.precio.diezmilesimos() < 0 ? QStringLiteral("0") : a.precio.textoCorto();
    const QString peso = QString::number(a.pesado);
    const QString caducidad = formatos.fechaCortaDe(hoy.addDays(a.diasCaducidad));
    return QStringList{Aplicar ? QStringLiteral("A") : QStringLiteral("M"),
                       a.clave.rightJustified(5, u'0'),
                       a.tecla.textoCorto(),
                       precio,
                       nombre,
                       nombre,
                       peso,
                       QStringLiteral("1"),
                       peso,
                       peso,
                       QStringLiteral("0"),
                       precio,
                       caducidad,
                       caducidad,
                       QStringLiteral("200"),
                       QStringLiteral("AACCCCCCEEEEEE")}
        .join(u'|');
}

}  // namespace zelvanto
