// The access check against the loopback server: the server decides, under the Microsip role.

#include "sesion/Acceso.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/ServidorPrueba.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Drives the login check against a real server, starting from a company connection that is already
// open. Set-up makes a new database, creates and grants the role in it, and then connects. Each
// attempt is judged by the returned verdict, by whether the connection ends up open, by the
// messages recorded and, after a success, by the user and role the server itself reports. The
// connection object is shared by all attempts of a test, so each one begins with what the one
// before left.
class AccesoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor_ = ServidorPrueba::delEntorno();
        // A fatal failure during set-up makes GoogleTest skip the test body, so without a server
        // no login is tried.
        ASSERT_FALSE(servidor_.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
        ASSERT_TRUE(servidor_.abreBaseNueva(c_, carpeta_.ruta(QStringLiteral("EMPRESA.FDB"))));
        const auto rol = c_.creaQuery(false, QStringLiteral("qRol"));
        rol->ponSQL(QStringLiteral("create role USUARIO_MICROSIP"));
        rol->ejecuta();
        // Firebird 3 gives a role only to whom it was granted, SYSDBA too.
        rol->ponSQL(QStringLiteral("grant USUARIO_MICROSIP to SYSDBA"));
        rol->ejecuta();
        // The company connection as the program leaves it: open, under the program's own login.
        ASSERT_TRUE(c_.Conectar(c_.LocalDB, true, true));
    }

    // Who the company connection is logged in as, and under which role.
    std::pair<QString, QString> sesion()
    {
        // Asks the server, not the client's own fields, so the answer shows which login really
        // took effect.
        const auto q = c_.creaQuery(true, QStringLiteral("qSesion"));
        q->ponSQL(QStringLiteral("select current_user, current_role from rdb$database"));
        q->ejecuta();
        return {q->texto(0).trimmed(), q->texto(1).trimmed()};
    }

    CarpetaPrueba carpeta_;
    ServidorPrueba servidor_;
    MensajesGrabados mensajes_;
    // Declared last, so it is built after mensajes_, which it is given, and destroyed before the
    // folder that holds its database file.
    Conexiones c_{mensajes_, CodigoDePrueba()};
};

}  // namespace

TEST_F(AccesoTest, UsuarioYPasswordDelServidor)
{
    struct Caso {
        const char* nombre;
        QString usuario;
        bool passwordBueno;
        // What userid() must give back: blanks and line breaks removed but case kept, so " SYS
        // DBA\r\n" becomes "SYSDBA" while "sysdba" stays in lower case.
        QString userid;
        bool admitido;
    };
    const QString sysdba = QStringLiteral("SYSDBA");
    const Caso casos[] = {
        {"SYSDBA con su contraseña", sysdba, true, sysdba, true},
        {"blancos, un CR y un LF en el nombre", QStringLiteral(" SYS DBA\r\n"), true, sysdba, true},
        {"minúsculas", QStringLiteral("sysdba"), true, QStringLiteral("sysdba"), true},
        {"contraseña equivocada", sysdba, false, sysdba, false},
        {"usuario que no existe", QStringLiteral("NADIE"), true, QStringLiteral("NADIE"), false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        mensajes_.mostrados.clear();
        // A refused login leaves the connection closed; reopening it here means that a closed
        // connection after admite() is that case's own result.
        ASSERT_TRUE(c_.Conectar(c_.LocalDB, true, true));
        Acceso acceso(c_, c_.LocalDB);
        acceso.vUser = caso.usuario;
        acceso.vPass = caso.passwordBueno ? servidor_.password : QStringLiteral("no-es-esta");
        EXPECT_EQ(acceso.admite(), caso.admitido);
        EXPECT_EQ(c_.LocalDB.abierta(), caso.admitido);
        EXPECT_EQ(acceso.userid(), caso.userid);
        if (caso.admitido) {
            EXPECT_TRUE(mensajes_.mostrados.empty());
            // Holds for the lower-case name too, since the server folds it to upper case.
            EXPECT_EQ(sesion(), std::make_pair(QStringLiteral("SYSDBA"), QStringLiteral("USUARIO_MICROSIP")));
        } else {
            // Conectar told why; the company connection stays closed until a login succeeds.
            ASSERT_EQ(mensajes_.mostrados.size(), 1U);
            EXPECT_EQ(mensajes_.mostrados[0].titulo, QStringLiteral("Error de datos"));
        }
    }
}

TEST_F(AccesoTest, UnIntentoFallidoYLuegoElBueno)
{
    // vUser is not set, yet the session ends as SYSDBA: the test relies on the name a new Acceso
    // starts with.
    Acceso acceso(c_, c_.LocalDB);
    acceso.vPass = QStringLiteral("no-es-esta");
    EXPECT_FALSE(acceso.admite());
    EXPECT_FALSE(c_.LocalDB.abierta());
    acceso.vPass = servidor_.password;
    EXPECT_TRUE(acceso.admite());
    EXPECT_TRUE(c_.LocalDB.abierta());
    EXPECT_EQ(sesion().first, QStringLiteral("SYSDBA"));
    // The one message belongs to the refused attempt; the good one on the same object adds none.
    EXPECT_EQ(mensajes_.mostrados.size(), 1U);
}
