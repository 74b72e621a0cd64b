/*
 * Connects to the company database as SYSDBA, runs the schema scripts in order and records the
 * schema version, reporting progress to the window. bIniciaClick drives it all: it connects,
 * refuses a database whose schema is newer than this program's, and only then runs the scripts.
 * The scripts go through this class's own connection and transaction, while the stored version is
 * read and written through the shared registry object.
 */
#include "maintenance/InstaladorEsquema.h"

#include "db/FbError.h"
#include "db/ScriptSql.h"
#include "maintenance/ScriptsEsquema.h"
#include "maintenance/VerificaVersion.h"
#include "notify/Mensajes.h"
#include "platform/Texto.h"
#include "sesion/Conexiones.h"
#include "sesion/RegistroDvq.h"

#include <QTime>

namespace zelvanto {

// ActDB is declared before Trans in the class, so it exists when Trans is built on it; swapping
// the two declarations would break that.
InstaladorEsquema::InstaladorEsquema(Conexiones& conexiones, RegistroDvq& registro, VerificadorVersion& verificador,
                                     VentanaInstalador& ventana, FormatosRegionales formatos)
    : ActDB(QStringLiteral("ActDB"), conexiones.codigo()),
      conexiones_(conexiones),
      registro_(registro),
      verificador_(verificador),
      ventana_(ventana),
      formatos_(std::move(formatos))
{
    ActDB.transaccionPorOmision = &Trans;
    ActDB.transaccionActualizacion = &Trans;
}

bool InstaladorEsquema::bIniciaClick()
{
    if (!ConectaSysdba()) {
        return false;
    }
    const QString version = DeUtf8(kVersionEsquema);
    // The version is read from this table, so a database without it goes straight to installation.
    if (verificador_.ExisteTabla(QStringLiteral("DVQ_REGISTRO"))) {
        try {
            QString guardada;
            registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), guardada, true);
            // A stored "000005" against "000004" compares greater and stops here; an equal or
            // older version continues, so the scripts can run again on a current schema.
            if (ComparaVersionEsquema(guardada, version) > 0) {
                conexiones_.mensajes().Mensaje(
                    QStringLiteral("La base de datos no es compatible, es necesario actualizar el sistema de Zelvanto"),
                    kAvisoDelSistema, Icono::Informacion);
                return false;
            }
        } catch (const std::exception&) {
            // an unreadable version does not stop the installation
        }
    }
    ventana_.cursorEspera(true);
    ventana_.habilitaInicio(false);
    // Shared by the normal and the error exit, so the window does not stay disabled with a wait
    // cursor when an exception passes through.
    const auto restaura = [&] {
        ventana_.habilitaInicio(true);
        ventana_.cursorEspera(false);
    };
    try {
        EjecutaScripts();
        // A separate copy, because the registry call takes this argument by modifiable reference
        // and `version` is const. The final false makes the call write instead of read.
        QString valor = version;
        registro_.LeeRegistro({}, {}, {}, QStringLiteral("Zelvanto_DB"), valor, false);
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
    return true;
}

bool InstaladorEsquema::ConectaSysdba()
{
    Mensajes& m = conexiones_.mensajes();
    const QString password = ventana_.password();
    if (password.isEmpty()) {
        m.Mensaje(QStringLiteral("Favor de teclear su contraseña."), kAvisoDelSistema, Icono::Informacion);
        ventana_.enfocaPassword();
        return false;
    }
    try {
        // Closed first so that a repeated click connects with the password and database of the
        // moment instead of an earlier attempt's.
        ActDB.cierra();
        ActDB.dialecto = 3;
        ActDB.baseDatos = conexiones_.LocalDB.baseDatos;
        ActDB.parametros = {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA"),
                            QStringLiteral("password=") + password};
        Trans.parametros = LineasTransaccion(AccesoTransaccion::Escritura);
        ActDB.abre();
        return true;
    } catch (const std::exception& e) {
        MuestraFalloConexion(m, e, ActDB.baseDatos);
    }
    return false;
}

void InstaladorEsquema::EjecutaScripts()
{
    AgregaLinea(QStringLiteral("Inicia"));
    EjecutorScript ejecutor(ActDB, Trans);
    for (const ScriptEsquema& script : kScriptsEsquema) {
        try {
            // Each script starts with an active transaction and is committed before the next, so
            // later scripts find the objects of earlier ones. After a cancelled script this starts
            // a fresh transaction.
            if (!Trans.activa()) {
                Trans.inicia();
            }
            // A statement the database refuses is skipped without a word, as the scripts expect.
            ejecutor.ejecuta(DeUtf8(*script.texto), [](const FbError&, const QString&) { return true; });
            if (Trans.activa()) {
                Trans.confirma();
            }
        } catch (const std::exception& e) {
            // The rollback has its own try because a failure in it would otherwise leave the loop
            // and hide the error being reported.
            try {
                Trans.cancela();
            } catch (const std::exception&) {
                // the error below is the one worth reading
            }
            AgregaLinea(TextoDeError(e));
        }
        AgregaLinea(DeUtf8(script.lineaProgreso));
    }
    AgregaLinea({});
    AgregaLinea(QStringLiteral("* Terminado *"));
}

void InstaladorEsquema::AgregaLinea(const QString& texto)
{
    // An empty text gives a truly blank line, used as a separator before the closing message;
    // other lines get the current time in front.
    ventana_.agregaLinea(texto.isEmpty() ? QString()
                                         : formatos_.horaLargaDe(QTime::currentTime()) + QStringLiteral(": ") + texto);
}

}  // namespace zelvanto
