#pragma once

#include "config/ConexionesMicrosip.h"
#include "maintenance/VerificaVersion.h"
#include "platform/Proteccion.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class Bitacora;
class Mensajes;

// What loading the configuration asks of the main window.
class VentanaConfiguracion : public FinPrograma {
public:
    // Shows the schema installer modally; returns when it closes.
    virtual void abreInstalador() = 0;
    // Reopens the price-change listener on the company now connected.
    virtual void activaEventos() = 0;
    virtual void cursorEspera(bool espera) = 0;
};

struct RolClave {
    qint64 ID = 0;
    QString Nombre;
};

// The configuration controls of the main window as plain state, with the operations that fill
// them: the Microsip connections and companies, the company connection and the start-up load.
class Configuracion {
public:
    Configuracion(Mensajes& mensajes, Bitacora& bitacora, VentanaConfiguracion& ventana,
                  ClaveInstalacion clave = ClaveInstalacion::delEntorno(), QString passwordPorOmision = {});

    Conexiones conexiones;
    RegistroDvq registro{conexiones};
    VerificadorVersion verificador;

    // vUsuario and vPass live in conexiones.credenciales.
    std::vector<EntradaConexion> vConexiones;
    int vConexionesIndice = -1;
    QStringList vEmpresas;
    int vEmpresasIndice = -1;
    bool vEmpresasHabilitada = false;
    QString Diag;
    QStringList vLista;
    QStringList ClaveCaja;
    int vListaIndice = -1;
    bool vListaHabilitada = true;
    std::vector<RolClave> mRoles;
    QString vRol;
    // The version check passed on the company last opened: without it no cycle may run against
    // the schema (a window opens the installer; a headless run ends).
    bool esquemaListo = false;
    bool bConectaHabilitado = false;
    bool bUpdateHabilitado = false;
    // Settings tree values.
    QString L;
    bool Clasificadores = false;
    bool Aplicar = false;
    bool chkVentana = true;
    bool chkclass = false;
    QString EdtFechaCad;
    bool chkModificar = false;
    QString vCorreoRem;
    QString edPass;
    QString vHost;
    QString vPuerto;
    QString vDestino;

    // Start-up and reload: false when there is no settings file; other failures throw.
    bool CargaConfiguracion();
    void CargaCorreo();
    void CargaConexiones(const QString& carpetaComun = CarpetaDatosComunes());
    void CargaEmpresas();
    bool ConectaEmpresa();
    void CargaListas();
    void bConectaClick();
    void vEmpresasChange();
    void DoVerificaConexion();

    // Selects the company whose name matches the text (ignoring case), or none.
    void ponTextoEmpresa(const QString& texto);
    const TConn* conexionSeleccionada() const;

private:
    Mensajes& mensajes_;
    Bitacora& bitacora_;
    VentanaConfiguracion& ventana_;
    ClaveInstalacion clave_;
    QString passwordPorOmision_;
};

}  // namespace zelvanto
