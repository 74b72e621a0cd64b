// Passwords, user names and database paths with letters outside ASCII, under the locales a shop's
// service may run with. Each login runs in its own process, since the client reads the locale once.

#include "support/CarpetaPrueba.h"
#include "support/ServidorPrueba.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace zelvanto::prueba;

namespace {

const char* const kLocales[] = {"C", "C.UTF-8"};
const QString kPrograma = QStringLiteral(ZELVANTO_BIN_DIR "/conexion-prueba");

QString ejecuta(const char* locale, const QStringList& argumentos, int& codigo)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANG"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    p.setProcessEnvironment(env);
    p.start(kPrograma, argumentos);
    EXPECT_TRUE(p.waitForFinished(60000));
    codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError());
}

// "OK" with exit 0, or the output for the failure message.
::testing::AssertionResult responde(const char* locale, const QStringList& argumentos)
{
    int codigo = -1;
    const QString salida = ejecuta(locale, argumentos, codigo);
    if (codigo == 0 && salida == QStringLiteral("OK")) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "LC_ALL=" << locale << " " << argumentos.join(u' ').toStdString() << " -> "
                                         << codigo << ": " << salida.toStdString();
}

}  // namespace

TEST(LoginFueraDeAscii, EmbebidoConRutaYPasswordConEnes)
{
    for (const char* locale : kLocales) {
        const CarpetaPrueba carpeta;
        const QString ruta = carpeta.ruta(QStringLiteral("COMPAÑÍA.FDB"));
        EXPECT_TRUE(
            responde(locale, {QStringLiteral("crea"), ruta, QStringLiteral("SYSDBA"), QStringLiteral("contraseña")}));
        EXPECT_TRUE(responde(
            locale, {QStringLiteral("conecta"), ruta, QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("año2024")}));
    }
}

TEST(LoginFueraDeAscii, ServidorCompruebaElPasswordEscrito)
{
    const ServidorPrueba servidor = ServidorPrueba::delEntorno();
    ASSERT_FALSE(servidor.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
    const QString usuario = QStringLiteral("DVQ_PRUEBA_AÑO");
    const QString password = QStringLiteral("contraseña");
    for (const char* locale : kLocales) {
        const CarpetaPrueba carpeta;
        const QString archivo = carpeta.ruta(QStringLiteral("COMPAÑÍA.FDB"));
        // The database is made through the server, as SYSDBA, at a path with "Ñ" and "Í".
        ASSERT_TRUE(responde(
            locale, {QStringLiteral("crea"), servidor.ruta(archivo), QStringLiteral("SYSDBA"), servidor.password}));
        // The user service takes the new user and password as typed...
        ASSERT_TRUE(responde(locale, {QStringLiteral("usuario"), servidor.host, QStringLiteral("SYSDBA"),
                                      servidor.password, usuario, password}));
        // ...the login checks it, and refuses another with the login message, not a character error.
        EXPECT_TRUE(responde(locale, {QStringLiteral("conecta"), servidor.ruta(archivo), usuario, password}));
        int codigo = -1;
        QString salida = ejecuta(
            locale, {QStringLiteral("conecta"), servidor.ruta(archivo), usuario, QStringLiteral("contrasena")}, codigo);
        EXPECT_EQ(codigo, 1);
        EXPECT_TRUE(salida.startsWith(QStringLiteral("El nombre de usuario o la contraseña no son válidos ")))
            << locale << ": " << salida.toStdString();
        // An administrator password outside ASCII reaches the server, which refuses it as a login.
        salida = ejecuta(locale,
                         {QStringLiteral("usuario"), servidor.host, QStringLiteral("SYSDBA"), QStringLiteral("año"),
                          usuario, password},
                         codigo);
        EXPECT_EQ(codigo, 1);
        EXPECT_TRUE(salida.contains(QStringLiteral("user name and password")))
            << locale << ": " << salida.toStdString();
    }
}
