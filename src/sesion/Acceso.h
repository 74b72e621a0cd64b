#pragma once

#include <QString>

namespace zelvanto {

class Conexion;
class Conexiones;

// The port of the access dialog: asks for a Firebird login and returns true when the company
// database accepted it. The desktop shows the dialog; guarded actions call this.
class PuertaAcceso {
public:
    virtual ~PuertaAcceso() = default;
    virtual bool PideAcceso(Conexion& conexion, const QString& titulo) = 0;
};

// What the access dialog checks: a login on the company database under the Microsip role. There
// is no password of the program's own; the database server decides.
class Acceso {
public:
    Acceso(Conexiones& conexiones, Conexion& IBLocal) : conexiones_(conexiones), IBLocal_(IBLocal) {}

    // The dialog's fields.
    QString vUser = QStringLiteral("SYSDBA");
    QString vPass;

    // Reopens the connection with the typed login; true when it opened. A failure has been shown
    // by Conectar and leaves the connection closed.
    bool admite();
    // The user name as tried: vUser without blanks, CR or LF.
    const QString& userid() const { return userid_; }

private:
    Conexiones& conexiones_;
    Conexion& IBLocal_;
    QString userid_;
};

}  // namespace zelvanto
