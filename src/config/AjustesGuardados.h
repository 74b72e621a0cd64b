#pragma once

#include "notify/CorreoError.h"

#include <QString>

#include <optional>

namespace zelvanto {

class ClaveInstalacion;
class CodigoAnsi;
class RegistroDvq;

// The "servidor" section of Zelvanto.ini: how to reach the company, with the password opened.
struct AjustesServidor {
    QString usuario;
    QString password;
    QString conexion;
    QString empresa;
};

// Reads the settings file; nothing when it does not exist. A missing password falls back to the
// Base64 "password" key, then to the deployment's default.
std::optional<AjustesServidor> LeeAjustesServidor(const QString& archivo, const CodigoAnsi& codigo,
                                                  const ClaveInstalacion& clave, const QString& passwordPorOmision);

// The settings the configuration page keeps in the settings tree of the company.
struct AjustesGuardados {
    QString listaPrecio;  // "Config/Lista Precio": the price list's id
    QString rolClave;     // "Config/Rol_clave": the key role's id
    bool mostrarVentana = false;
    bool usarClasificadores = false;
    QString fechaCadGlobal;  // shelf-life days for articles without their own
    bool aplicar = false;
    AjustesCorreo correo;
};

// Reads them; a missing switch or e-mail key is created empty on the way, as every read of the
// tree does.
AjustesGuardados LeeAjustesGuardados(RegistroDvq& registro);

}  // namespace zelvanto
