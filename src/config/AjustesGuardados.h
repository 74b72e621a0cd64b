#pragma once

#include "notify/AjustesCorreo.h"

#include <QString>
#include <QTime>

#include <optional>

namespace zelvanto {

class ArchivoIni;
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

// The settings the configuration page keeps in the settings tree of the company.
struct AjustesGuardados {
    QString listaPrecio;  // "Config/Lista Precio": the price list's id
    QString rolClave;     // "Config/Rol_clave": the key role's id
    bool mostrarVentana = false;
    bool usarClasificadores = false;
    QString fechaCadGlobal;  // shelf-life days for articles without their own
    bool aplicar = false;
    // Send only what changed since every scale last confirmed, with a full send once a day at
    // envioCompletoHora ("HH:MM").
    bool soloCambios = false;
    QString envioCompletoHora;
    AjustesCorreo correo;
};

// Where a value of the settings tree lives: its named access "Zelvanto"/"Config", or its path
// access in the folder "Zelvanto".
enum class CarpetaArbol { Config, Zelvanto };

// The hour of the daily full send; a value that is not "HH:MM" counts as the default, 03:00.
QTime HoraEnvioCompleto(const QString& valor);

// The switches are "S" or "N"; only "S" counts as on.
bool EsSi(const QString& valor);
QString SiNo(bool valor);

// Reads Zelvanto.ini; nothing when it does not exist. A missing password falls back to the Base64
// "password" key, then to the deployment's default.
std::optional<AjustesServidor> LeeAjustesServidor(const QString& archivo, const CodigoAnsi& codigo,
                                                  const ClaveInstalacion& clave, const QString& passwordPorOmision);
// Puts its keys, in the order the file keeps them, into the file's image (the password protected).
void PonAjustesServidor(ArchivoIni& ini, const AjustesServidor& a, const ClaveInstalacion& clave);

// Reads the tree's values; a missing switch or e-mail key is created empty on the way, as every
// read of the tree does, and a named read that failed (shown) reads as empty.
AjustesGuardados LeeAjustesGuardados(RegistroDvq& registro);
// The e-mail's own, read afresh for every e-mail.
AjustesCorreo LeeAjustesCorreo(RegistroDvq& registro);
// Stores the values of one folder, in order, as they stand (the mail password already protected).
// The named access is one unit of work per value; the path access commits each store. Throws.
void GuardaAjustesGuardados(RegistroDvq& registro, const AjustesGuardados& a, CarpetaArbol carpeta);

}  // namespace zelvanto
