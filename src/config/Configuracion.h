#pragma once

#include "config/AjustesGuardados.h"
#include "config/ConexionesMicrosip.h"
#include "config/ListaBasculas.h"
#include "maintenance/VerificaVersion.h"
#include "platform/Proteccion.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelvanto {

class Bitacora;
class Mensajes;

struct RolClave {
    qint64 ID = 0;
    QString Nombre;
};

// What connecting a company leaves for its caller: the installer when the schema is not ready, the
// end of the program when Microsip is not supported, the listener when it opened.
struct EmpresaConectada {
    bool abierta = false;
    EstadoEsquema esquema = EstadoEsquema::Instalar;  // meaningful when it opened
};

// The start-up load up to the company connection.
struct CargaInicial {
    bool archivo = false;                     // there is a settings file
    bool resultado = false;                   // the saved company opened
    std::optional<EmpresaConectada> empresa;  // the saved company was tried
};

// The configuration page as plain state (its view-model), with the operations that fill it: the
// Microsip connections and companies, the company connection and the start-up load. It owns the
// company session. The stored settings are values read by the functions of AjustesGuardados.h.
class Configuracion {
public:
    // Database and file text in `codigo`, which outlives it.
    Configuracion(Mensajes& mensajes, Bitacora& bitacora, const CodigoAnsi& codigo, ClaveInstalacion clave,
                  QString passwordPorOmision);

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
    // The scale list, as the last activation read it.
    std::vector<FilaBascula> mBasculas;
    QString vRol;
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

    // Start-up and reload in two steps, so that the caller can open the installer in between:
    // the settings file and the saved company, then the settings tree into the page. Failures
    // other than a missing file throw.
    CargaInicial CargaArchivo();
    void CargaAjustes();
    // Both steps, for callers with no installer to open: false when there is no settings file or
    // the saved company did not open.
    bool CargaConfiguracion();
    void CargaCorreo(const AjustesCorreo& a);
    void CargaConexiones(const QString& carpetaComun);
    // The companies of the selected connection; false when they could not be listed (why has been
    // shown).
    bool CargaEmpresas();
    EmpresaConectada ConectaEmpresa();
    void CargaListas();
    void bConectaClick();
    EmpresaConectada vEmpresasChange();
    void DoVerificaConexion();
    // With the company open, the scale list becomes the rows of its scale table; throws when the
    // table cannot be read, leaving the list as it was.
    void CargaBasculas();

    // Selects the company whose name matches the text (ignoring case), or none.
    EmpresaConectada ponTextoEmpresa(const QString& texto);
    // The selected entry of the connection list, and its definition; none when nothing is selected
    // (or, for the definition, when it could not be read).
    const EntradaConexion* entradaSeleccionada() const;
    const TConn* conexionSeleccionada() const;
    // The id of the selected price list (ClaveCaja beside vLista); empty when none is selected.
    QString listaSeleccionada() const;
    // The key role vRol names among the company's; none when vRol is empty or names no listed role.
    const RolClave* rolSeleccionado() const;

private:
    Mensajes& mensajes_;
    Bitacora& bitacora_;
    ClaveInstalacion clave_;
    QString passwordPorOmision_;
};

}  // namespace zelvanto
