// The local channel of one user on Linux: a socket in the user's runtime folder, where only that
// user can make anything, and the peer's user read from the socket itself.

#include "platform/CanalLocal.h"
#include "support/CarpetaPrueba.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(CanalLocal, ViveEnLaCarpetaDeEjecucionDelUsuarioYReconoceAlMismoUsuario)
{
    const CarpetaPrueba carpeta;
    const QString runtime = carpeta.ruta(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString nombre = NombreCanalLocal(QStringLiteral("zelvanto-prueba"));
    qputenv("XDG_RUNTIME_DIR", antes);
    EXPECT_EQ(nombre, runtime + QStringLiteral("/zelvanto-prueba"));

    QLocalServer servidor;
    ASSERT_TRUE(servidor.listen(nombre));
    QLocalSocket cliente;
    cliente.connectToServer(nombre);
    ASSERT_TRUE(cliente.waitForConnected(3000));
    ASSERT_TRUE(servidor.waitForNewConnection(3000));
    QLocalSocket* llegado = servidor.nextPendingConnection();
    ASSERT_NE(llegado, nullptr);
    EXPECT_TRUE(DelMismoUsuario(llegado->socketDescriptor(), true));
    EXPECT_TRUE(DelMismoUsuario(cliente.socketDescriptor(), false));
    // No socket at all is nobody's.
    EXPECT_FALSE(DelMismoUsuario(-1, true));
}
