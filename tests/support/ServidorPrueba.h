#pragma once

// The loopback Firebird server started by scripts/fbserver: where it listens and its SYSDBA
// password, both from the test set-up (ZELVANTO_FB_SERVER, ZELVANTO_FB_SERVER_ROOT or
// FB_TEST_SYSDBA_PASSWORD).

#include <QString>

namespace zelvanto {
class Conexiones;
}

namespace zelvanto::prueba {

struct ServidorPrueba {
    QString host;      // "127.0.0.1/3051"
    QString password;  // SYSDBA

    // Empty host when the set-up names no server.
    static ServidorPrueba delEntorno();
    // "host:/abs/path.fdb" for a database file on this machine.
    QString ruta(const QString& archivo) const { return host + u':' + archivo; }
    // Creates an empty database there as SYSDBA.
    void creaBase(const QString& archivo) const;
    // Creates it and opens the company connection on it as SYSDBA; false when it did not open.
    bool abreBaseNueva(Conexiones& c, const QString& archivo) const;
};

}  // namespace zelvanto::prueba
