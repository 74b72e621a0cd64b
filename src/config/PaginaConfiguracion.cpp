/*
 * Turns the positions held in editados into the entries of listas they select, and refills both
 * when a company's lists or stored settings arrive. ponListas has to run before ponGuardados,
 * which looks up the stored price list among the ids put there. The pointers handed out lead into
 * the vectors of listas and do not survive their replacement.
 */
#include "config/PaginaConfiguracion.h"

#include "platform/Proteccion.h"
#include "sesion/Conexiones.h"

#include <algorithm>

namespace zelvanto {

const EntradaConexion* PaginaConfiguracion::entradaSeleccionada() const
{
    if (editados.conexion < 0 || static_cast<size_t>(editados.conexion) >= listas.conexiones.size()) {
        return nullptr;
    }
    return &listas.conexiones[static_cast<size_t>(editados.conexion)];
}

const TConn* PaginaConfiguracion::conexionSeleccionada() const
{
    const EntradaConexion* e = entradaSeleccionada();
    return e != nullptr && e->conn ? &*e->conn : nullptr;
}

QString PaginaConfiguracion::empresaSeleccionada() const
{
    // value() gives an empty string for -1 or a position past the end.
    return listas.empresas.value(editados.empresa);
}

QString PaginaConfiguracion::listaSeleccionada() const
{
    return listas.idsPrecio.value(editados.lista);
}

const RolClave* PaginaConfiguracion::rolSeleccionado() const
{
    return rolDe(editados.ajustes.rolClave);
}

const RolClave* PaginaConfiguracion::rolDe(const QString& id) const
{
    // Ids are compared as decimal text, so "7" finds role 7 and "07" does not.
    const auto it = std::find_if(listas.roles.cbegin(), listas.roles.cend(),
                                 [&id](const RolClave& r) { return !id.isEmpty() && QString::number(r.ID) == id; });
    return it != listas.roles.cend() ? &*it : nullptr;
}

void PaginaConfiguracion::habilitaConectar(const Credenciales& credenciales)
{
    listas.conectaHabilitado = zelvanto::PuedeConectar(credenciales.usuario, credenciales.password, editados.conexion);
}

void PaginaConfiguracion::ponListas(ListasEmpresa l)
{
    listas.precios = std::move(l.precios);
    listas.idsPrecio = std::move(l.idsPrecio);
    listas.roles = std::move(l.roles);
    // The old position would select an unrelated entry of the new list.
    editados.lista = -1;
}

void PaginaConfiguracion::ponGuardados(AjustesGuardados a, const ClaveInstalacion& clave)
{
    guardados = std::move(a);
    const AjustesGuardados& g = guardados;
    if (!g.listaPrecio.isEmpty()) {
        // An id that is no longer listed gives -1, which is nothing selected.
        editados.lista = static_cast<int>(listas.idsPrecio.indexOf(g.listaPrecio));
    }
    editados.ajustes = g;
    try {
        editados.passwordCorreo = clave.recupera(g.correo.passwordGuardada);
    } catch (const std::exception&) {
        editados.passwordCorreo.clear();
    }
}

}  // namespace zelvanto
