#include "platform/AjustesEquipo.h"

namespace zelvanto {

AjustesEquipo AjustesEquipo::delEntorno()
{
    RutasDravonquil rutas = RutasDravonquil::delEntorno();
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    const QString comun = dirs.section(u':', 0, 0);
    ClaveInstalacion clave = ClaveInstalacion::delEntorno(rutas);
    return {std::move(rutas),
            CodigoAnsi::delEntorno(),
            FormatosRegionales::delSistema(),
            std::move(clave),
            comun.isEmpty() ? QStringLiteral("/etc/xdg") : comun,
            qEnvironmentVariable("ZELVANTO_CORREO_CA")};
}

}  // namespace zelvanto
