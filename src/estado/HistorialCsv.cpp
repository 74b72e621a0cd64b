/*
 * Turns recorded cycles into CSV text: a fixed header, and one line per cycle with its scales
 * folded into the last column. Fields are first gathered as plain text and then quoted in a single
 * pass, so no field is written without passing through Campo.
 */
#include "estado/HistorialCsv.h"

#include <QStringList>

namespace zelvanto {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, doubling the quotes inside:
// 5" x 3, rojo becomes "5"" x 3, rojo".
QString Campo(const QString& texto)
{
    if (!texto.contains(u',') && !texto.contains(u'"') && !texto.contains(u'\n') && !texto.contains(u'\r')) {
        return texto;
    }
    QString doble = texto;
    doble.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doble + u'"';
}

}  // namespace

QString CabeceraHistorialCsv()
{
    // These twelve names must stay in the same order as `campos` in LineaHistorialCsv.
    return QStringLiteral(
        "inicio,duracion_ms,origen,tipo,leidos,enviados,rechazados,fin,correo,basculas_ok,basculas_falla,basculas\r\n");
}

QString LineaHistorialCsv(const CicloRegistrado& c)
{
    // Each scale as "entry address state", separated by "; ".
    QStringList basculas;
    int ok = 0;
    for (const ResultadoBascula& b : c.basculas) {
        basculas.append((b.entrada.isEmpty() ? QString() : b.entrada + u' ') + b.direccion() + u' ' +
                        CodigoDeEstado(b.estado));
        if (b.estado == EstadoBascula::Ok) {
            ++ok;
        }
    }
    // Whatever is not Ok counts as failed: five scales with three good ones give 3 and 2.
    const QStringList campos{c.inicio.toString(Qt::ISODate),
                             QString::number(c.duracionMs),
                             CodigoDeOrigen(c.origen),
                             c.completo ? QStringLiteral("completo") : QStringLiteral("solo_cambios"),
                             QString::number(c.leidos),
                             QString::number(c.enviados),
                             QString::number(c.rechazados),
                             CodigoDeFin(c.fin),
                             CodigoDeCorreo(c.correo),
                             QString::number(ok),
                             QString::number(c.basculas.size() - ok),
                             basculas.join(QStringLiteral("; "))};
    QStringList escritos;
    for (const QString& campo : campos) {
        escritos.append(Campo(campo));
    }
    return escritos.join(u',') + QStringLiteral("\r\n");
}

}  // namespace zelvanto
