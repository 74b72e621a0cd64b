/*
 * Supplies this platform's default locations and reads the registered connections from an INI
 * file. The functions keep no state.
 */
#include "platform/CarpetasSistema.h"

#include "platform/ArchivoIni.h"

namespace zelvanto {

QString RaizDravonquilPorOmision()
{
    return QStringLiteral("/opt/Dravonquil");
}

QString CarpetaComun()
{
    // Only the first folder of the colon-separated list counts: "/a:/b" gives "/a". An unset
    // variable or an empty first entry gives "/etc/xdg".
    const QString comun = qEnvironmentVariable("XDG_CONFIG_DIRS").section(u':', 0, 0);
    return comun.isEmpty() ? QStringLiteral("/etc/xdg") : comun;
}

QString CarpetaInstanciasPorOmision()
{
    return QStringLiteral("/etc/zelvanto");
}

QString AjustesUnicaPorOmision()
{
    return QStringLiteral("/etc/default/zelvanto");
}

QString CarpetaDeInstanciaPorOmision(const QString& nombre)
{
    // As the template unit defaults it.
    return QStringLiteral("/var/lib/zelvanto/%1/Zelvanto").arg(nombre);
}

std::vector<ConexionDelRegistro> LeeConexionesDelRegistro(const QString& carpetaComun, const CodigoAnsi& codigo)
{
    std::vector<ConexionDelRegistro> lista;
    const ArchivoIni registro(carpetaComun + QStringLiteral("/Microsip/Conexiones.ini"), codigo);
    // A missing file means no connections, not an error.
    if (!registro.existe()) {
        return lista;
    }
    // Each section becomes one connection named after it, in the order that secciones() gives.
    for (const QString& subclave : registro.secciones()) {
        lista.push_back({subclave, true, registro.lee(subclave, QStringLiteral("Nombre del servidor")),
                         registro.lee(subclave, QStringLiteral("Directorio de datos"))});
    }
    return lista;
}

}  // namespace zelvanto
