// One desktop per user and installation: a later start asks the running one to come forward and
// ends at once, silently; another installation is another instance.

#include "shell/InstanciaUnica.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/Procesos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

class InstanciaUnicaTest : public ::testing::Test, protected ConAplicacion<QCoreApplication> {
protected:
    CarpetaPrueba carpeta_;
};

}  // namespace

TEST_F(InstanciaUnicaTest, LaSegundaPideALaPrimeraQueSeMuestre)
{
    InstanciaUnica primera(carpeta_.ruta(QStringLiteral("raiz")));
    ASSERT_FALSE(primera.hayOtra());
    QSignalSpy pedida(&primera, &InstanciaUnica::pedida);
    InstanciaUnica otraInstalacion(carpeta_.ruta(QStringLiteral("otra")));
    EXPECT_FALSE(otraInstalacion.hayOtra());
    InstanciaUnica segunda(carpeta_.ruta(QStringLiteral("raiz")));
    EXPECT_TRUE(segunda.hayOtra());
    ASSERT_TRUE(pedida.wait(5000));
    EXPECT_EQ(pedida.size(), 1);
}

TEST_F(InstanciaUnicaTest, ElProgramaRepetidoTerminaEnSilencioYElPrimeroSigue)
{
    const QString raiz = carpeta_.ruta(QStringLiteral("raiz"));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("DRAVONQUIL_ROOT"), raiz);
    entorno.insert(QStringLiteral("XDG_CONFIG_DIRS"), carpeta_.ruta(QStringLiteral("comun")));
    // Qt wants a runtime folder of the user's alone, or says so on stderr.
    const QString runtime = carpeta_.ruta(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    entorno.insert(QStringLiteral("ZELVANTO_CLAVE"), carpeta_.ruta(QStringLiteral("Zelvanto.key")));
    QProcess primero;
    primero.setProcessEnvironment(entorno);
    primero.setWorkingDirectory(carpeta_.ruta());
    primero.start(kBin + QStringLiteral("/zelvanto"), QStringList());
    ASSERT_TRUE(primero.waitForStarted(10000));
    // Up once its socket answers.
    const QString nombre = InstanciaUnica(raiz).nombre();
    bool escucha = false;
    for (int i = 0; i < 200 && !escucha; ++i) {
        QLocalSocket s;
        s.connectToServer(nombre);
        escucha = s.waitForConnected(100);
        if (!escucha) {
            primero.waitForFinished(50);
        }
    }
    ASSERT_TRUE(escucha) << primero.readAllStandardError().toStdString();

    QProcess segundo;
    segundo.setProcessEnvironment(entorno);
    segundo.setWorkingDirectory(carpeta_.ruta());
    segundo.start(kBin + QStringLiteral("/zelvanto"), QStringList());
    ASSERT_TRUE(segundo.waitForFinished(10000));
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_EQ(segundo.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(segundo.readAllStandardError(), QByteArray());
    EXPECT_EQ(primero.state(), QProcess::Running);
    primero.terminate();
    primero.waitForFinished(10000);
}
