#pragma once

#include "platform/Proteccion.h"

#include <QString>

namespace zelvanto {

// Values fixed for one installation, kept out of the code: the default database password of the
// local settings file and the password this system gives its own database user DVQ_PRE_USER.
// File "ZelvantoDespliegue.ini" in the Zelvanto folder (ZELVANTO_DESPLIEGUE overrides), section
// "despliegue"; both values are stored protected with the installation key.
class Despliegue {
public:
    static Despliegue delEntorno();
    Despliegue(QString ruta, ClaveInstalacion clave);

    const QString& ruta() const { return ruta_; }

    // The stored text that stands as default of the settings file's "password" (protected, or
    // Base64 as that key holds it); empty when not configured.
    QString passwordPorOmision() const;
    // DVQ_PRE_USER's password, opened; throws a clear error when it is not configured.
    QString passwordUsuario() const;

    void guardaPasswordPorOmision(const QString& plano) const;
    void guardaPasswordUsuario(const QString& plano) const;

private:
    QString ruta_;
    ClaveInstalacion clave_;
};

}  // namespace zelvanto
