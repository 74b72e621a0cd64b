#pragma once

#include "db/Conexion.h"
#include "db/Transaccion.h"
#include "platform/FormatosRegionales.h"

#include <QString>

namespace zelvanto {

class Conexiones;
class RegistroDvq;
class VerificadorVersion;

// What the installer window ("Actualizar DB") shows and answers.
class VentanaInstalador {
public:
    virtual ~VentanaInstalador() = default;
    // The SYSDBA password typed in vPass.
    virtual QString password() const = 0;
    virtual void enfocaPassword() = 0;
    // Appends one line to vLog and lets the window repaint.
    virtual void agregaLinea(const QString& linea) = 0;
    virtual void habilitaInicio(bool habilitado) = 0;
    virtual void cursorEspera(bool espera) = 0;
};

// Installs or upgrades this system's objects in the company database as SYSDBA and records the
// schema version.
class InstaladorEsquema {
public:
    InstaladorEsquema(Conexiones& conexiones, RegistroDvq& registro, VerificadorVersion& verificador,
                      VentanaInstalador& ventana, FormatosRegionales formatos);

    // The window's only action: true when the schema was installed. What stopped it has been shown;
    // an error of the scripts or of the version write is rethrown after the button and the cursor
    // are restored.
    bool bIniciaClick();
    bool ConectaSysdba();
    void EjecutaScripts();
    void AgregaLinea(const QString& texto);

    Conexion ActDB;
    Transaccion Trans{ActDB, QStringLiteral("Trans")};

private:
    Conexiones& conexiones_;
    RegistroDvq& registro_;
    VerificadorVersion& verificador_;
    VentanaInstalador& ventana_;
    FormatosRegionales formatos_;
};

}  // namespace zelvanto
