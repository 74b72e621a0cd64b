// Creating the system's database user through the loopback server's user-management service.

#include "db/ServicioUsuarios.h"
#include "maintenance/CreaUsuario.h"
#include "sesion/Conexiones.h"
#include "sesion/Despliegue.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/ServidorPrueba.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Gives each test its own folder, database and creator, but the users live on the server and
// outlast the test, so a test that depends on the user being absent has to remove it first.
class CreaUsuarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor_ = ServidorPrueba::delEntorno();
        // A fatal failure in SetUp keeps the test body from running, so without a server nothing
        // below is tried.
        ASSERT_FALSE(servidor_.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
        // The password the new user is to receive; the tests expect it back from passwordResultado
        // and log in with it.
        despliegue_.guardaPasswordUsuario(QStringLiteral("Pq4%zW"));
        // Only the server and the administrator's password are replaced; vUser keeps its initial
        // SYSDBA.
        creador_.vServer = servidor_.host;
        creador_.vPass = servidor_.password;
        // A database on the server to log in to.
        archivo_ = carpeta_.ruta(QStringLiteral("LOGIN.FDB"));
        servidor_.creaBase(archivo_);
    }

    // Logs in as the new user with the password the dialog handed back.
    bool entraComo(const QString& usuario, const QString& password)
    {
        // A new connection object for each attempt, so an earlier login cannot make a later one
        // succeed.
        MensajesGrabados mensajes;
        Conexiones c(mensajes, CodigoDePrueba());
        c.DBB = servidor_.ruta(archivo_);
        c.credenciales = {usuario, password};
        return c.Conectar(c.LocalDB, true, true);
    }

    // Members are built in the order declared: the folder has to come before despliegue_, which
    // takes its paths from it, and despliegue_ before creador_.
    CarpetaPrueba carpeta_;
    ServidorPrueba servidor_;
    QString archivo_;
    Despliegue despliegue_{carpeta_.ruta(QStringLiteral("ZelvantoDespliegue.ini")),
                           ClaveInstalacion(carpeta_.ruta(QStringLiteral("Zelvanto.key"))), CodigoDePrueba()};
    CreadorUsuario creador_{despliegue_};
    LogUsuarioGrabado log_;
};

}  // namespace

TEST_F(CreaUsuarioTest, CreaElUsuarioYLuegoLoModifica)
{
    // Start from a server without the user.
    ServicioUsuarios s(CodigoDePrueba());
    s.servidor = servidor_.host;
    s.parametros = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + servidor_.password};
    s.usuario = CreadorUsuario::kUsuario;
    // A user left by an earlier run would make the first click report a modification instead of a
    // creation. Removing one that does not exist throws, which is the state wanted here.
    try {
        s.elimina();
    } catch (const std::exception&) {
        // not there
    }
    EXPECT_TRUE(creador_.usuarioResultado().isEmpty());
    creador_.bDoneClick(log_);
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("Se creó el usuario: DVQ_PRE_USER")});
    EXPECT_EQ(creador_.usuarioResultado(), QStringLiteral("DVQ_PRE_USER"));
    EXPECT_EQ(creador_.passwordResultado(), QStringLiteral("Pq4%zW"));
    EXPECT_TRUE(entraComo(creador_.usuarioResultado(), creador_.passwordResultado()));

    // Existing user: its password is set again.
    ServicioUsuarios cambia(CodigoDePrueba());
    cambia.servidor = servidor_.host;
    cambia.parametros = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + servidor_.password};
    cambia.usuario = CreadorUsuario::kUsuario;
    cambia.password = QStringLiteral("otra");
    cambia.modifica();
    // Proves that the password really changed, so the login at the end can only succeed because
    // the second click set it again.
    EXPECT_FALSE(entraComo(QStringLiteral("DVQ_PRE_USER"), QStringLiteral("Pq4%zW")));
    creador_.bDoneClick(log_);
    // The same log_ serves both clicks and is not emptied here, so finding a single line again
    // shows that each click starts the log afresh.
    EXPECT_EQ(log_.lineas, QStringList{QStringLiteral("Se modificó el usuario: DVQ_PRE_USER")});
    EXPECT_TRUE(entraComo(creador_.usuarioResultado(), creador_.passwordResultado()));
}

TEST_F(CreaUsuarioTest, ContrasenaDeAdministradorEquivocada)
{
    creador_.vPass = QStringLiteral("no-es-esta");
    creador_.bDoneClick(log_);
    // Fatal, because the lines below read element 0.
    ASSERT_EQ(log_.lineas.size(), 1);
    EXPECT_TRUE(log_.lineas[0].startsWith(QStringLiteral("Error: "))) << log_.lineas[0].toStdString();
    // "Error: " has 7 characters, so anything longer carries a reason after the prefix.
    EXPECT_GT(log_.lineas[0].size(), 7);
    // The user name is filled in even though the creation failed; the empty password is what tells
    // this result from a success.
    EXPECT_EQ(creador_.usuarioResultado(), QStringLiteral("DVQ_PRE_USER"));
    EXPECT_EQ(creador_.passwordResultado(), QString());
    EXPECT_FALSE(log_.lineas[0].contains(QStringLiteral("Pq4%zW")));
}

TEST_F(CreaUsuarioTest, ServidorInicialYFaltaDeContrasenaConfigurada)
{
    CreadorUsuario otro(despliegue_);
    EXPECT_EQ(otro.vServer, QStringLiteral("localhost"));
    EXPECT_EQ(otro.vUser, QStringLiteral("SYSDBA"));
    // An empty name leaves the current server in place; only a non-empty one replaces it.
    otro.ponServidor(QString());
    EXPECT_EQ(otro.vServer, QStringLiteral("localhost"));
    otro.ponServidor(QStringLiteral("srv-microsip"));
    EXPECT_EQ(otro.vServer, QStringLiteral("srv-microsip"));

    // Its file name is not used elsewhere in the fresh folder and no password is stored in it,
    // unlike the fixture's despliegue_.
    const Despliegue vacio(carpeta_.ruta(QStringLiteral("vacio.ini")),
                           ClaveInstalacion(carpeta_.ruta(QStringLiteral("k.key"))), CodigoDePrueba());
    CreadorUsuario sinPassword(vacio);
    sinPassword.bDoneClick(log_);
    ASSERT_EQ(log_.lineas.size(), 1);
    EXPECT_TRUE(log_.lineas[0].startsWith(QStringLiteral("Error: Falta la contraseña")));
    // Without a configured password the user name stays empty too, whereas a wrong administrator
    // password leaves it filled in.
    EXPECT_TRUE(sinPassword.usuarioResultado().isEmpty());
}
