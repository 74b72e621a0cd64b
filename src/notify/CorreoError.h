#pragma once

#include "notify/AjustesCorreo.h"
#include "notify/EnviadorCorreo.h"
#include "notify/EnvioSmtp.h"
#include "notify/EsperaLarga.h"
#include "platform/Rutas.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zelvanto {

class ClaveInstalacion;
class LogPantalla;
class Mensajes;

// "Probar correo": a short message sent with the settings as typed on the "Correo" tab (the
// password as typed) to the recipients, or to the sender when there are none. Saves nothing;
// returns the outcome in words.
QString PruebaCorreo(const QString& remitente, const QString& password, const QString& host, const QString& puerto,
                     const QString& destinos, const QString& ca, EsperaLarga& espera, PlazosSmtp plazos = {});

// Entries of a recipient list: separated by ";" and by blanks; a quoted entry runs to its closing
// quote; ";;" or a final ";" gives an empty entry (which is never sent to).
QStringList DivideDestinatarios(const QString& lista);
// The leading whole number of a text, 0 when it does not start with a digit.
int PuertoDe(const QString& texto);

// The error e-mail: the key-error list mailed over SMTP with STARTTLS (certificate checked against
// the system's trusted certificates, and a CA file of its own when given, and the host name),
// AUTH LOGIN with the sender address.
class CorreoError : public EnviadorCorreo {
public:
    // `leeAjustes` reads the settings at every call; `remitenteEnPantalla` gives the sender field of
    // the "Correo" tab; the SMTP dialogue runs through `espera` (none: where it stands).
    // `ca`: a private mail server's CA file, trusted besides the system's certificates; empty: none.
    CorreoError(std::function<AjustesCorreo()> leeAjustes, const ClaveInstalacion& clave, LogPantalla& log,
                Mensajes& mensajes, RutasDravonquil rutas, std::function<QString()> remitenteEnPantalla, QString ca,
                EsperaLarga* espera = nullptr);

    SalidaCorreo EnviaEmail() override;

    // Bounds of every network wait.
    PlazosSmtp plazos;

private:
    std::function<AjustesCorreo()> leeAjustes_;
    const ClaveInstalacion& clave_;
    LogPantalla& log_;
    Mensajes& mensajes_;
    RutasDravonquil rutas_;
    std::function<QString()> remitenteEnPantalla_;
    QString ca_;
    EsperaDirecta directa_;
    EsperaLarga& espera_;
};

}  // namespace zelvanto
