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

QString LineaErrorClave(const QString& clave, const QString& nombre, const QString& pesado, Dinero precio,
                        const QString& dias, Dinero tecla)
{
    const QString codigo = CodigoPesoError(pesado);
    QString sinComas = nombre;
    sinComas.remove(u',');
    const QStringList campos = {clave, sinComas, codigo, precio.textoCorto(), dias, tecla.textoCorto(), codigo};
    return campos.join(u',');
}

}  // namespace zelvanto
