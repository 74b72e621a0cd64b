/*
 * Words a scale's state in Spanish for people to read. Each function builds on the one before: the
 * name of the state, then since when and after how many attempts, then the full line with the
 * scale in front.
 */
#include "estado/TextosBasculas.h"

#include "platform/FormatosRegionales.h"

namespace zelvanto {

QString NombreDeEstado(EstadoBascula estado)
{
    switch (estado) {
        case EstadoBascula::Ok:
            return QStringLiteral("al día");
        case EstadoBascula::Rechazada:
            return QStringLiteral("rechaza la conexión");
        case EstadoBascula::SinConexion:
            return QStringLiteral("no contesta a la conexión");
        case EstadoBascula::SinRespuesta:
            return QStringLiteral("sin respuesta");
        case EstadoBascula::ErrorRespuesta:
            return QStringLiteral("responde con error");
        case EstadoBascula::NoValida:
            return QStringLiteral("entrada no válida");
        case EstadoBascula::Fallida:
            return QStringLiteral("sin recibir los precios");
    }
    // Reached only by a value outside the enumerators; the name is then empty.
    return {};
}

QString EstadoDesde(const EstadoDeBascula& b, const QDate& hoy)
{
    // A good scale shows its item count when one is known, and none of the failure fields are
    // read.
    if (b.estado == EstadoBascula::Ok) {
        return b.articulos ? QStringLiteral("al día, %1 artículos").arg(ConMiles(*b.articulos))
                           : QStringLiteral("al día");
    }
    // The hour alone when it is today's.
    const QString desde =
        b.fallaDesde.toString(b.fallaDesde.date() == hoy ? QStringLiteral("HH:mm") : QStringLiteral("dd/MM HH:mm"));
    // One `arg` call fills all four places in a single pass, which needs every value as a QString,
    // hence the number converted first. A first failure today at 10:42 reads "sin respuesta desde
    // 10:42, 1 intento".
    return QStringLiteral("%1 desde %2, %3 %4")
        .arg(NombreDeEstado(b.estado), desde, QString::number(b.fallosSeguidos),
             b.fallosSeguidos == 1 ? QStringLiteral("intento") : QStringLiteral("intentos"));
}

QString LineaDeEstado(const EstadoDeBascula& b, const QDate& hoy)
{
    // Without an entry name the address stands alone, with no leading space.
    const QString quien = b.entrada.isEmpty() ? b.direccion : b.entrada + u' ' + b.direccion;
    return quien + u' ' + EstadoDesde(b, hoy);
}

}  // namespace zelvanto
