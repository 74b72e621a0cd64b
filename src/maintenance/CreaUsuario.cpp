/*
 * Signs in to a server's user service with the administrator's name and password from the dialog,
 * then tries to add the fixed user and, if that throws, to modify it. Progress and errors go to
 * the log, and the result fields hold what the login should use. ponServidor has to run before
 * bDoneClick to affect the server used.
 */
#include "maintenance/CreaUsuario.h"

#include "db/FbError.h"
#include "db/ServicioUsuarios.h"
#include "sesion/Despliegue.h"

namespace zelvanto {

CreadorUsuario::CreadorUsuario(const Despliegue& despliegue) : despliegue_(despliegue) {}

void CreadorUsuario::ponServidor(const QString& servidorConexion)
{
    // An empty name keeps the current server, initially localhost.
    if (!servidorConexion.isEmpty()) {
        vServer = servidorConexion;
    }
}

void CreadorUsuario::bDoneClick(LogUsuario& log)
{
    ServicioUsuarios servicio(despliegue_.codigo());
    servicio.servidor = vServer;
    servicio.parametros = {QStringLiteral("user_name=") + vUser, QStringLiteral("password=") + vPass};
    QString password;
    try {
        // Obtained before the server is contacted: if it throws, no user is touched and both
        // results keep their previous values.
        password = despliegue_.passwordUsuario();
    } catch (const std::exception& e) {
        log.limpia();
        log.agrega(QStringLiteral("Error: ") + TextoDeError(e));
        return;
    }
    servicio.usuario = kUsuario;
    servicio.password = password;
    usuarioResultado_ = kUsuario;
    log.limpia();
    try {
        servicio.agrega();
        log.agrega(QStringLiteral("Se creó el usuario: ") + kUsuario);
        passwordResultado_ = password;
        return;
    } catch (const std::exception&) {
        // an existing user, or any other failure: the modify attempt tells
    }
    try {
        servicio.modifica();
        log.agrega(QStringLiteral("Se modificó el usuario: ") + kUsuario);
        passwordResultado_ = password;
    } catch (const std::exception& e) {
        // Drops a password left by an earlier click, since neither attempt succeeded this time.
        passwordResultado_.clear();
        log.agrega(QStringLiteral("Error: ") + TextoDeError(e));
    }
}

}  // namespace zelvanto
