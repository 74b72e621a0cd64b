/*
 * Opens and reopens the database connections, ties them to their transactions and turns a failed
 * opening into text for the user. The constructor sets the transaction pointers that creaQuery
 * later chooses from. Conectar wraps Reconecta, which closes, configures and opens in that order,
 * and shows the error instead of passing it on. The helpers that begin, commit or roll back test
 * the transaction's state first, so they can be called whether or not it is active.
 */
#include "sesion/Conexiones.h"
#include "platform/Errores.h"

#include "db/FbError.h"
#include "notify/Mensajes.h"
#include "platform/Texto.h"

namespace zelvanto {

namespace {

constexpr long kIscIoError = 335544344;
constexpr long kIscUnavailable = 335544375;
constexpr long kIscHostUnknown = 335544706;
constexpr long kIscNetworkError = 335544721;
constexpr long kIscLogin = 335544472;

void configuraTransaccion(Transaccion* t)
{
    // Either transaction pointer of a connection may be null, and creaQuery is where that becomes
    // an error. The default transaction gets write access too, not just the update one.
    if (t != nullptr) {
        t->parametros = LineasTransaccion(AccesoTransaccion::Escritura);
    }
}

}  // namespace

QStringList ParametrosConexion(const Credenciales& credenciales)
{
    // The user name is stripped but the password goes in exactly as typed, so blanks in it count.
    return {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=") + SinBlancos(credenciales.usuario),
            QStringLiteral("password=") + credenciales.password, QStringLiteral("sql_role_name=USUARIO_MICROSIP")};
}

QStringList ParametrosEventos(const Credenciales& credenciales)
{
    return {QStringLiteral("user_name=") + SinBlancos(credenciales.usuario),
            QStringLiteral("password=") + credenciales.password};
}

QString TextoFalloConexion(const FbError& e, const QString& baseDatos)
{
    QString rama;
    switch (e.codigo()) {
        case kIscIoError:
            rama = QStringLiteral("No fue posible encontrar la base de datos: \r\r") + baseDatos;
            break;
        case kIscUnavailable:
        case kIscHostUnknown:
        case kIscNetworkError:
            rama = e.mensaje();
            break;
        case kIscLogin:
            rama = QStringLiteral("El nombre de usuario o la contraseña no son válidos");
            break;
        default:
            rama = QStringLiteral("Error ") + QString::number(e.codigo()) + u'\r' + e.mensaje();
            break;
    }
    // Where the branch is the server's English text, a sentence a clerk reads goes first.
    const QString frase =
        e.codigo() == kIscIoError || e.codigo() == kIscLogin ? QString() : FraseDeFirebird(e.codigos());
    return (frase.isEmpty() ? QString() : frase + u'\r') + rama + u' ' + e.mensaje();
}

void MuestraFalloConexion(Mensajes& mensajes, const std::exception& e, const QString& baseDatos)
{
    // Only an FbError carries the status codes that TextoFalloConexion needs; other exceptions get
    // the general message.
    if (const auto* fbe = dynamic_cast<const FbError*>(&e)) {
        mensajes.Mensaje(TextoFalloConexion(*fbe, baseDatos), kErrorDeDatos, Icono::Error);
    } else {
        MuestraErrorAlConectar(mensajes, e);
    }
}

void MuestraErrorAlConectar(Mensajes& mensajes, const std::exception& e)
{
    mensajes.Mensaje(QStringLiteral("Ocurrió un error al conectar a la base de datos:\r") + TextoDeError(e),
                     kAvisoDelSistema, Icono::Informacion);
}

Conexiones::Conexiones(Mensajes& mensajes, const CodigoAnsi& codigo) : codigo_(codigo), mensajes_(mensajes)
{
    LocalDB.transaccionPorOmision = &TranView;
    LocalDB.transaccionActualizacion = &TranUPD;
    // One transaction fills both roles here, so creaQuery returns statements on the same
    // transaction whatever its view argument.
    fbConfig.transaccionPorOmision = &fbConfigTrans;
    fbConfig.transaccionActualizacion = &fbConfigTrans;
    fbMetadatos.transaccionPorOmision = &fbMetaTrans;
    fbMetadatos.transaccionActualizacion = &fbMetaTrans;
}

bool Conexiones::Conectar(Conexion& DB, bool MismaDB, bool usuario)
{
    try {
        Reconecta(DB, MismaDB, usuario);
        return true;
    } catch (const std::exception& e) {
        // Reconecta may already have replaced baseDatos with DBB, so the message names the file
        // that was actually tried.
        MuestraFalloConexion(mensajes_, e, DB.baseDatos);
    }
    return false;
}

void Conexiones::Reconecta(Conexion& DB, bool MismaDB, bool usuario)
{
    try {
        DB.cierra();
        DB.dialecto = 3;
        // With MismaDB false the caller's own file stays, and with usuario false its own
        // parameters stay. Acceso::admite relies on both to try a typed login.
        if (MismaDB) {
            DB.baseDatos = DBB;
        }
        if (usuario) {
            DB.parametros = ParametrosConexion(credenciales);
        }
        configuraTransaccion(DB.transaccionPorOmision);
        configuraTransaccion(DB.transaccionActualizacion);
        DB.abre();
    } catch (const FbError&) {
        try {
            // This rolls back TranUPD, which belongs to LocalDB, whichever connection was passed
            // in.
            CancelaTransaccion();
        } catch (const std::exception&) {
            // the failed connection is what must be heard about
        }
        // Rethrows the FbError of the opening, since the inner handler has already finished with
        // any error of the rollback.
        throw;
    }
}

std::unique_ptr<Consulta> Conexiones::creaQuery(bool view, const QString& Nom, Conexion* Conn)
{
    Conexion& c = Conn != nullptr ? *Conn : LocalDB;
    Transaccion* t = view ? c.transaccionPorOmision : c.transaccionActualizacion;
    if (t == nullptr) {
        throw Error(QStringLiteral("La conexión ") + c.nombre() + QStringLiteral(" no tiene transacción"), c.nombre());
    }
    OpcionesConsulta op;
    op.iniciaTransaccion = true;
    // Statements on the update transaction ask for a commit after each execution; view statements
    // do not.
    op.confirmaTrasEjecutar = !view;
    op.recortaChar = true;
    return std::make_unique<Consulta>(c, *t, Nom, op);
}

void Conexiones::IniciaTransacciones()
{
    if (!TranUPD.activa()) {
        TranUPD.inicia();
    }
    if (!TranView.activa()) {
        TranView.inicia();
    }
}

void Conexiones::ConfirmaTransaccion()
{
    if (TranUPD.activa()) {
        TranUPD.confirma();
    }
}

void Conexiones::CancelaTransaccion()
{
    if (TranUPD.activa()) {
        TranUPD.cancela();
    }
}

void Conexiones::TStart_Config()
{
    if (!fbConfigTrans.activa()) {
        fbConfigTrans.inicia();
    }
}

bool PuedeConectar(const QString& usuario, const QString& password, int indiceConexion)
{
    // The index is zero-based, so 0 is a valid choice and -1 means none. A password made only of
    // blanks is accepted, unlike such a user name.
    return !EsVacio(usuario) && !password.isEmpty() && indiceConexion >= 0;
}

}  // namespace zelvanto
