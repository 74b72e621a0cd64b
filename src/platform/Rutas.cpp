/*
 * Builds local paths under one root folder and translates Windows paths into it. The root comes
 * from the environment or the system default, is cleaned once in the constructor, and is then the
 * prefix for the other methods.
 */
#include "platform/Rutas.h"

#include "platform/CarpetasSistema.h"

#include <QDir>

namespace zelvanto {

namespace {
const QString kRaizWindows = QStringLiteral("C:\\Dravonquil");
}  // namespace

RutasDravonquil RutasDravonquil::delEntorno()
{
    // A variable set to nothing counts the same as one not set.
    const QString valor = qEnvironmentVariable("DRAVONQUIL_ROOT");
    return RutasDravonquil(valor.isEmpty() ? RaizDravonquilPorOmision() : valor);
}

// cleanPath drops a trailing slash, so "/srv/d/" becomes "/srv/d" and the "/..." suffixes join
// without doubling it.
RutasDravonquil::RutasDravonquil(const QString& raiz) : raiz_(QDir::cleanPath(raiz)) {}

QString RutasDravonquil::logs() const
{
    return raiz_ + QStringLiteral("/logs");
}

QString RutasDravonquil::zelvanto(const QString& nombre) const
{
    const QString carpeta = raiz_ + QStringLiteral("/Zelvanto");
    return nombre.isEmpty() ? carpeta : carpeta + u'/' + nombre;
}

QString RutasDravonquil::mapea(const QString& rutaWindows) const
{
    // With root "/srv/d", "c:\dravonquil\logs\a.txt" leaves "\logs\a.txt" and becomes
    // "/srv/d/logs/a.txt"; the prefix alone gives the root itself.
    if (!rutaWindows.startsWith(kRaizWindows, Qt::CaseInsensitive)) {
        return rutaWindows;
    }
    QString resto = rutaWindows.mid(kRaizWindows.size());
    if (!resto.isEmpty() && resto.front() != u'\\') {
        return rutaWindows;  // "C:\DravonquilX" is another folder
    }
    resto.replace(u'\\', u'/');
    return raiz_ + resto;
}

}  // namespace zelvanto
