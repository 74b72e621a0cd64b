/*
 * Looks one name up in a settings file read whole, letting each later match overwrite the earlier
 * one.
 */
#include "platform/ArchivoEntorno.h"

#include "platform/Errores.h"

#include <QFile>

namespace zelvanto {

std::optional<QString> ValorDeArchivoEntorno(const QString& ruta, const QString& nombre)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("No se pudo leer %1: %2").arg(ruta, f.errorString()));
    }
    std::optional<QString> valor;
    const QString prefijo = nombre + u'=';
    for (const QByteArray& crudo : f.readAll().split('\n')) {
        const QString linea = QString::fromUtf8(crudo).trimmed();
        if (!linea.startsWith(prefijo)) {
            continue;
        }
        QString v = linea.mid(prefijo.size());
        // The size check leaves a lone quote mark as it stands, while a pair with nothing between
        // gives an empty value, which differs from nullopt.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
            v = v.mid(1, v.size() - 2);
        }
        valor = v;
    }
    return valor;
}

}  // namespace zelvanto
