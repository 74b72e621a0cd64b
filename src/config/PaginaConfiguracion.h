#pragma once

#include "config/AjustesGuardados.h"
#include "config/ConexionesMicrosip.h"
#include "config/ListaBasculas.h"
#include "config/SesionEmpresa.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class ClaveInstalacion;
struct Credenciales;

// The configuration page as one value: what the tool has stored, what the controls hold and the
// user changes, and what the lists offer. The login of the connections is the session's
// (Credenciales), shown in vUsuario and vPass.
struct PaginaConfiguracion {
    // As the last load read them: the stored price list and the switches a cycle takes from here.
    AjustesGuardados guardados;

    // What the controls hold now; a save writes this.
    struct Editados {
        int conexion = -1;  // vConexiones
        int empresa = -1;   // vEmpresas
        int lista = -1;     // vLista
        // What is stored, as the user changes it; the window binds each control to its field. The
        // price list is `lista`'s, and the mail password is `passwordCorreo`, opened.
        AjustesGuardados ajustes = [] {
            AjustesGuardados a;
            a.mostrarVentana = true;
            return a;
        }();
        QString passwordCorreo;             // edPass, opened
        std::vector<FilaBascula> basculas;  // mBasculas, as the last activation read it
    } editados;

    // What the lists offer, and which controls may be used.
    struct Listas {
        std::vector<EntradaConexion> conexiones;  // vConexiones
        QStringList empresas;                     // vEmpresas
        QStringList precios;                      // vLista
        QStringList idsPrecio;                    // ClaveCaja, beside vLista
        std::vector<RolClave> roles;              // mRoles
        bool empresasHabilitada = false;
        bool listaHabilitada = true;
        bool conectaHabilitado = false;     // bConecta
        bool actualizarHabilitado = false;  // bUpdate
    } listas;

    // The selected entry of the connection list, and its definition; none when nothing is
    // selected (or, for the definition, when it could not be read).
    const EntradaConexion* entradaSeleccionada() const;
    const TConn* conexionSeleccionada() const;
    // The selected company's short name; empty when none is.
    QString empresaSeleccionada() const;
    // The id of the selected price list; empty when none is selected.
    QString listaSeleccionada() const;
    // The key role the page names among the company's; none when it names no listed role.
    const RolClave* rolSeleccionado() const;
    // The company's key role of that id; none when it lists none.
    const RolClave* rolDe(const QString& id) const;

    // The connect button's rule: a user, a password and a connection.
    void habilitaConectar(const Credenciales& credenciales);
    // The lists of a company that was just opened (nothing selected), or emptied.
    void ponListas(ListasEmpresa l);
    // What the tree holds, into the stored values and the controls (the mail password opened with
    // `clave`; one that does not open stays empty: the e-mail step reports it when it needs it).
    void ponGuardados(AjustesGuardados a, const ClaveInstalacion& clave);
};

}  // namespace zelvanto
