// One desktop per user and installation: a later start asks the running one to come forward and
// ends at once, silently; another installation is another instance.

#include "shell/InstanciaUnica.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/Procesos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// The user's runtime folder, mode 0700, for this test alone.
class InstanciaUnicaTest : public ::testing::Test, protected ConAplicacion<QCoreApplication> {
protected:
    // The old value is saved first and the folder exists with its mode before the variable names
    // it. The variable must be set before a test builds an InstanciaUnica, whose socket name lies
    // under it.
    void SetUp() override
    {
        antes_ = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", antes_); }
    QString runtime() const { return carpeta_.ruta(QStringLiteral("runtime")); }

    CarpetaPrueba carpeta_;
    QByteArray antes_;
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
    // Asked while the later one waited for its answer, or soon after.
    ASSERT_TRUE(!pedida.isEmpty() || pedida.wait(5000));
    EXPECT_EQ(pedida.size(), 1);
    EXPECT_TRUE(primera.aviso().isEmpty());
}

// Whatever listens on the name without answering as Zelvanto does is said, and the name is taken.
TEST_F(InstanciaUnicaTest, UnOcupanteQueNoEsZelvantoSeDiceYSeTomaSuNombre)
{
    const QString raiz = carpeta_.ruta(QStringLiteral("raiz"));
    QLocalServer ocupante;
    ASSERT_TRUE(ocupante.listen(InstanciaUnica(raiz).nombre()));
    QByteArray recibido;
    QObject::connect(&ocupante, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = ocupante.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, [&recibido, s] { recibido += s->readAll(); });
    });

    InstanciaUnica nuestra(raiz);
    EXPECT_FALSE(nuestra.hayOtra());
    EXPECT_TRUE(nuestra.aviso().contains(QStringLiteral("lo tenía un programa que no es Zelvanto; se tomó para este")))
        << nuestra.aviso().toStdString();
    // Linux hands the name over (the socket file is replaced); a Windows pipe keeps its first
    // holder's instance, so there the occupant stays found too.
    if (ocupante.fullServerName().startsWith(u'/')) {
        QSignalSpy pedida(&nuestra, &InstanciaUnica::pedida);
        InstanciaUnica despues(raiz);
        EXPECT_TRUE(despues.hayOtra());
        ASSERT_TRUE(!pedida.isEmpty() || pedida.wait(5000));
        EXPECT_TRUE(despues.aviso().isEmpty());
    }
}

TEST_F(InstanciaUnicaTest, ElProgramaRepetidoTerminaEnSilencioYElPrimeroSigue)
{
    const QString raiz = carpeta_.ruta(QStringLiteral("raiz"));
    // The copy includes the XDG_RUNTIME_DIR set in SetUp, so the child processes and this test
    // look for the socket in the same folder.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The root must equal the one given to InstanciaUnica below, or the name probed would not be
    // the one the program listens on.
    entorno.insert(QStringLiteral("DRAVONQUIL_ROOT"), raiz);
    entorno.insert(QStringLiteral("XDG_CONFIG_DIRS"), carpeta_.ruta(QStringLiteral("comun")));
    entorno.insert(QStringLiteral("ZELVANTO_CLAVE"), carpeta_.ruta(QStringLiteral("Zelvanto.key")));
    QProcess primero;
    primero.setProcessEnvironment(entorno);
    primero.setWorkingDirectory(carpeta_.ruta());
    primero.start(kBin + QStringLiteral("/zelvanto"), QStringList());
    ASSERT_TRUE(primero.waitForStarted(10000));
    // Up once its socket answers.
    const QString nombre = InstanciaUnica(raiz).nombre();
    bool escucha = false;
    // Up to 200 tries of at most 100 ms to connect and 50 ms of pause, some 30 seconds in all. The
    // pause waits on the process, which also lets a dead one be noticed instead of spinning on a
    // missing socket.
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
    // NormalExit rules out a crash; the code is checked apart because a program can end normally
    // and still report an error.
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_EQ(segundo.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(segundo.readAllStandardError(), QByteArray());
    // The second start asked the first to show itself and must not have ended or replaced it.
    EXPECT_EQ(primero.state(), QProcess::Running);
    primero.terminate();
    primero.waitForFinished(10000);
}
