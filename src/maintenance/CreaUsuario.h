#pragma once

#include <QString>

namespace zelvanto {

class Despliegue;

// The log box of the "Crear usuario para el Registro" dialog.
class LogUsuario {
public:
    virtual ~LogUsuario() = default;
    virtual void limpia() = 0;
    virtual void agrega(const QString& linea) = 0;
};

// Creates this system's database user DVQ_PRE_USER on a Firebird server, or resets its password
// when it exists, through the user-management service signed in as an administrator.
class CreadorUsuario {
public:
    static inline const QString kUsuario = QStringLiteral("DVQ_PRE_USER");

    explicit CreadorUsuario(const Despliegue& despliegue);

    // The dialog's fields.
    QString vServer = QStringLiteral("localhost");
    QString vUser = QStringLiteral("SYSDBA");
    QString vPass;

    // The launcher puts the selected connection's server here when it has one.
    void ponServidor(const QString& servidorConexion);
    void bDoneClick(LogUsuario& log);

    // What the launcher copies into the main window's login after the dialog closes.
    const QString& usuarioResultado() const { return usuarioResultado_; }
    const QString& passwordResultado() const { return passwordResultado_; }

private:
    const Despliegue& despliegue_;
    QString usuarioResultado_;
    QString passwordResultado_;
};

}  // namespace zelvanto
