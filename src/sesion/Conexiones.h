#pragma once

#include "db/Conexion.h"
#include "db/Consulta.h"
#include "db/Transaccion.h"

#include <QString>

#include <memory>

namespace zelvanto {

class CodigoAnsi;
class Mensajes;

// The login of every connection: the user and password fields of the configuration page.
struct Credenciales {
    QString usuario;   // vUsuario
    QString password;  // vPass
};

// The connections, transactions and statements the main window owns for the whole run.
class Conexiones {
    // First: the connections below are made with it.
    const CodigoAnsi& codigo_;

public:
    // Database text in `codigo`, which outlives them.
    Conexiones(Mensajes& mensajes, const CodigoAnsi& codigo);
    ~Conexiones() = default;
    Conexiones(const Conexiones&) = delete;
    Conexiones& operator=(const Conexiones&) = delete;

    // Company connection.
    Conexion LocalDB{QStringLiteral("LocalDB"), codigo_};
    Transaccion TranView{LocalDB, QStringLiteral("TranView")};
    Transaccion TranUPD{LocalDB, QStringLiteral("TranUPD")};
    // Company catalogue "CONFIG.FDB".
    Conexion fbConfig{QStringLiteral("fbConfig"), codigo_};
    Transaccion fbConfigTrans{fbConfig, QStringLiteral("fbConfigTrans")};
    // Microsip metadata "Metadatos.fdb".
    Conexion fbMetadatos{QStringLiteral("fbMetadatos"), codigo_};
    Transaccion fbMetaTrans{fbMetadatos, QStringLiteral("fbMetaTrans")};

    // Path of the company database the company connection was last opened with.
    QString DBB;
    Credenciales credenciales;

    // (Re)opens DB; on failure shows the message and returns false.
    bool Conectar(Conexion& DB, bool MismaDB, bool usuario);
    // The same opening for whoever reports its failure otherwise (a retry that says nothing each
    // time): shows nothing, throws the error; the update transaction is rolled back as Conectar does.
    void Reconecta(Conexion& DB, bool MismaDB, bool usuario);
    // A statement owned by the caller; nullptr Conn means the company connection.
    std::unique_ptr<Consulta> creaQuery(bool view, const QString& Nom, Conexion* Conn = nullptr);

    void IniciaTransacciones();
    void ConfirmaTransaccion();
    void CancelaTransaccion();
    void TStart_Config();

    Mensajes& mensajes() const { return mensajes_; }
    const CodigoAnsi& codigo() const { return codigo_; }

private:
    Mensajes& mensajes_;
};

// The connect button is enabled exactly when there is a user, a password and a connection.
bool PuedeConectar(const QString& usuario, const QString& password, int indiceConexion);

class FbError;
// The text shown when opening a database fails with a Firebird status code.
QString TextoFalloConexion(const FbError& e, const QString& baseDatos);
// Shows a failed opening: a Firebird error under "Error de datos", any other under "Aviso del sistema".
void MuestraFalloConexion(Mensajes& mensajes, const std::exception& e, const QString& baseDatos);
// Shows any error of an opening as "Aviso del sistema", with the error's own message.
void MuestraErrorAlConectar(Mensajes& mensajes, const std::exception& e);

// The four DPB lines of a tool login.
QStringList ParametrosConexion(const Credenciales& credenciales);
// The DPB lines of the event connection: the same login without the Microsip role.
QStringList ParametrosEventos(const Credenciales& credenciales);

}  // namespace zelvanto
