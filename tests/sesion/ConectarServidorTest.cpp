// Logins, status codes and network failures against the loopback test server.

#include "db/Consulta.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/ServidorPrueba.h"

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Checks what a user is told when the company connection fails, and what the server sees when it
// succeeds. Set-up creates a database but opens no connection through c_, so each test first fills
// in DBB and the credentials and then calls Conectar, which reads them. The failure tests change
// one thing at a time (password, path or port) and expect a single recorded message: a fixed
// Spanish sentence followed by the server's own text.
class ConectarServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor_ = ServidorPrueba::delEntorno();
        ASSERT_FALSE(servidor_.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
        archivo_ = carpeta_.ruta(QStringLiteral("SERVIDOR.FDB"));
        servidor_.creaBase(archivo_);
    }

    const MensajeMostrado& unicoMensaje() const
    {
        // An EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns
        // a value. The reference returned points into the recorder's list, so it must not be kept
        // across another Conectar.
        EXPECT_EQ(mensajes_.mostrados.size(), 1U);
        return mensajes_.mostrados.at(0);
    }

    CarpetaPrueba carpeta_;
    ServidorPrueba servidor_;
    QString archivo_;
    MensajesGrabados mensajes_;
    Conexiones c_{mensajes_, CodigoDePrueba()};
};

}  // namespace

TEST_F(ConectarServidor, PasswordEquivocado)
{
    c_.DBB = servidor_.ruta(archivo_);
    c_.credenciales = {QStringLiteral("SYSDBA"), QStringLiteral("no-es-esta")};
    EXPECT_FALSE(c_.Conectar(c_.LocalDB, true, true));
    const MensajeMostrado& m = unicoMensaje();
    const QString prefijo = QStringLiteral("El nombre de usuario o la contraseña no son válidos ");
    EXPECT_TRUE(m.texto.startsWith(prefijo)) << m.texto.toStdString();
    // Searched after the prefix, so the match has to come from the text the server supplied.
    EXPECT_TRUE(m.texto.mid(prefijo.size()).contains(QStringLiteral("user name and password")))
        << m.texto.toStdString();
    EXPECT_EQ(m.titulo, QStringLiteral("Error de datos"));
    EXPECT_EQ(m.icono, Icono::Error);
    EXPECT_FALSE(c_.LocalDB.abierta());
}

TEST_F(ConectarServidor, RutaInexistenteEnElServidor)
{
    const QString ruta = servidor_.ruta(carpeta_.ruta(QStringLiteral("NO_ESTA.FDB")));
    c_.DBB = ruta;
    // The login is right, which leaves the missing file as the reason for the failure.
    c_.credenciales = {QStringLiteral("SYSDBA"), servidor_.password};
    EXPECT_FALSE(c_.Conectar(c_.LocalDB, true, true));
    const MensajeMostrado& m = unicoMensaje();
    const QString prefijo = QStringLiteral("No fue posible encontrar la base de datos: \r\r") + ruta + u' ';
    EXPECT_TRUE(m.texto.startsWith(prefijo)) << m.texto.toStdString();
    // The prefix already contains the path, and with it this file name; searching the whole text
    // would pass even if the server's part were missing.
    EXPECT_TRUE(m.texto.mid(prefijo.size()).contains(QStringLiteral("NO_ESTA.FDB"))) << m.texto.toStdString();
    EXPECT_EQ(m.titulo, QStringLiteral("Error de datos"));
}

TEST_F(ConectarServidor, PuertoCerradoMuestraElMensajeDosVeces)
{
    // Nothing listens on this loopback port: the client fails at once.
    c_.DBB = QStringLiteral("127.0.0.1/1:") + archivo_;
    c_.credenciales = {QStringLiteral("SYSDBA"), servidor_.password};
    EXPECT_FALSE(c_.Conectar(c_.LocalDB, true, true));
    const MensajeMostrado& m = unicoMensaje();
    // Our sentence first, then the server's text twice.
    const QString frase = QStringLiteral("No hay comunicación con el servidor de la base de datos.\r");
    ASSERT_TRUE(m.texto.startsWith(frase)) << m.texto.toStdString();
    const QString servidor = m.texto.mid(frase.size());
    // The rest should be one text, a blank and the same text again, so its length is 2n + 1. For
    // "abc abc", 7 characters give mitad = 3: left(3) and mid(4) are both "abc", and the blank is
    // at index 3.
    const qsizetype mitad = (servidor.size() - 1) / 2;
    // With no server text at all mitad would be 0, and at(mitad) below would read outside the
    // string.
    ASSERT_GT(mitad, 0);
    EXPECT_EQ(servidor.left(mitad), servidor.mid(mitad + 1)) << m.texto.toStdString();
    EXPECT_EQ(servidor.at(mitad), u' ');
    EXPECT_TRUE(servidor.contains(QStringLiteral("network"))) << m.texto.toStdString();
    EXPECT_EQ(m.titulo, QStringLiteral("Error de datos"));
}

TEST_F(ConectarServidor, UsuarioConBlancosYSaltosSeConectaSinEllos)
{
    c_.DBB = servidor_.ruta(archivo_);
    // Blanks, CR and LF are removed inside the name as well as at its ends, leaving "sysdba",
    // which the server reports as SYSDBA.
    c_.credenciales = {QStringLiteral("  sys\r\ndba \n"), servidor_.password};
    ASSERT_TRUE(c_.Conectar(c_.LocalDB, true, true))
        << (mensajes_.mostrados.empty() ? std::string() : mensajes_.mostrados[0].texto.toStdString());
    // The query below runs in TranView, so the transactions are started once the connection is
    // open and before it executes.
    c_.IniciaTransacciones();
    Consulta q(c_.LocalDB, c_.TranView, QStringLiteral("Query"));
    q.ponSQL(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
    q.ejecuta();
    EXPECT_EQ(q.texto(0), QStringLiteral("SYSDBA"));

    // A second call reopens with the same lists.
    const auto dpb = c_.LocalDB.dpb();
    ASSERT_TRUE(c_.Conectar(c_.LocalDB, true, true));
    EXPECT_EQ(c_.LocalDB.dpb(), dpb);
    // Guards against a reconnection adding its entries to those already there: a list of 4 filled
    // twice would hold 8.
    EXPECT_EQ(c_.LocalDB.parametros.size(), 4);
    EXPECT_EQ(c_.TranView.parametros.size(), 4);
    EXPECT_TRUE(mensajes_.mostrados.empty());
}
