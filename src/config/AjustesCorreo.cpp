/*
 * Fills the e-mail settings with five reads of one folder, in a fixed order; the final true makes
 * each call fetch into the field. The password comes out as stored, still protected.
 */
#include "config/AjustesCorreo.h"

#include "sesion/RegistroDvq.h"

namespace zelvanto {

AjustesCorreo LeeAjustesCorreo(RegistroDvq& registro)
{
    const QString carpeta = QStringLiteral("Zelvanto");
    AjustesCorreo a;
    registro.LeeRegistro({}, carpeta, {}, QStringLiteral("CorreoRem"), a.remitente, true);
    registro.LeeRegistro({}, carpeta, {}, QStringLiteral("Password"), a.passwordGuardada, true);
    registro.LeeRegistro({}, carpeta, {}, QStringLiteral("Host"), a.host, true);
    registro.LeeRegistro({}, carpeta, {}, QStringLiteral("Puerto"), a.puerto, true);
    registro.LeeRegistro({}, carpeta, {}, QStringLiteral("CorreoDes"), a.destinos, true);
    return a;
}

}  // namespace zelvanto
