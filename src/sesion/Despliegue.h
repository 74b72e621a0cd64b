#pragma once

#include "platform/Proteccion.h"

#include <QString>

namespace zelvanto {

struct AjustesEquipo;
class CodigoAnsi;

// Values fixed for one installation, kept out of the code: the default database password of the
// local settings file, the password this system gives its own database user DVQ_PRE_USER and the
// vendor's web address.
// File "ZelvantoDespliegue.ini" in the Zelvanto folder (ZELVANTO_DESPLIEGUE overrides), section
// "despliegue"; the two passwords are stored protected with the installation key.
class Despliegue {
public:
    // ZELVANTO_DESPLIEGUE, or the file in the Zelvanto folder of this machine's root.
    static Despliegue delEntorno(const AjustesEquipo& equipo);
    // Text in `codigo`, which outlives it.
    Despliegue(QString ruta, ClaveInstalacion clave, const CodigoAnsi& codigo);

    const QString& ruta() const { return ruta_; }
    // The code page of this installation's text.
    const CodigoAnsi& codigo() const { return *codigo_; }

    // The stored text that stands as default of the settings file's "password" (protected, or
    // Base64 as that key holds it); empty when not configured.
    QString passwordPorOmision() const;
    // DVQ_PRE_USER's password, opened; throws a clear error when it is not configured.
    QString passwordUsuario() const;
    // The vendor's web address shown in the about box ("sitio_web", plain text).
    QString sitioWeb() const;

    void guardaPasswordPorOmision(const QString& plano) const;
    void guardaPasswordUsuario(const QString& plano) const;

private:
    QString ruta_;
    ClaveInstalacion clave_;
    const CodigoAnsi* codigo_;
};

}  // namespace zelvanto
