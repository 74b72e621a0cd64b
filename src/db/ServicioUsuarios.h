#pragma once

#include <QString>
#include <QStringList>

namespace zelvanto {

class CodigoAnsi;

// A client of the Firebird user-management service ("<server>:service_mgr", or "service_mgr" for
// the embedded engine), signed in with administrator parameter lines ("user_name=...",
// "password=..."). Every action attaches, runs and detaches; failures throw FbError.
class ServicioUsuarios {
public:
    explicit ServicioUsuarios(const CodigoAnsi& codigo) : codigo_(codigo) {}

    QString servidor;
    QStringList parametros;
    // The user an action is about.
    QString usuario;
    QString password;

    void agrega() const;
    void modifica() const;
    void elimina() const;

private:
    void ejecuta(unsigned char accion, bool conPassword) const;

    const CodigoAnsi& codigo_;
};

}  // namespace zelvanto
