/*
 * Takes the server's address and password from the environment and creates databases there as
 * SYSDBA. The connection that creates a database is local to creaBase, so it is destroyed before
 * abreBaseNueva opens the caller's own.
 */
#include "support/ServidorPrueba.h"
#include "support/Equipo.h"

#include "db/Conexion.h"
#include "sesion/Conexiones.h"

#include <QFile>

namespace zelvanto::prueba {

ServidorPrueba ServidorPrueba::delEntorno()
{
    ServidorPrueba s;
    s.host = qEnvironmentVariable("ZELVANTO_FB_SERVER");
    s.password = qEnvironmentVariable("FB_TEST_SYSDBA_PASSWORD");
    // The variable wins over the file. Trimming drops the file's final newline, which would
    // otherwise count as part of the password; an unreadable file leaves it empty.
    if (s.password.isEmpty()) {
        QFile archivo(qEnvironmentVariable("ZELVANTO_FB_SERVER_ROOT") + QStringLiteral("/sysdba.password"));
        if (archivo.open(QIODevice::ReadOnly)) {
            s.password = QString::fromUtf8(archivo.readAll()).trimmed();
        }
    }
    return s;
}

void ServidorPrueba::creaBase(const QString& archivo) const
{
    Conexion crea(QStringLiteral("crea"), CodigoDePrueba());
    crea.baseDatos = ruta(archivo);
    crea.parametros = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password};
    crea.creaBaseDatos();
}

bool ServidorPrueba::abreBaseNueva(Conexiones& c, const QString& archivo) const
{
    creaBase(archivo);
    c.DBB = ruta(archivo);
    c.credenciales = {QStringLiteral("SYSDBA"), password};
    return c.Conectar(c.LocalDB, true, true);
}

}  // namespace zelvanto::prueba
