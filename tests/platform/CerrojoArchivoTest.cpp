// The lock that keeps one sender per working folder: held against every other opening of the file,
// released by letting go or by closing, and naming its holder, on either system.

#include "platform/CerrojoArchivo.h"
#include "platform/Errores.h"
#include "platform/ProcesoVivo.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace zelvanto;
using namespace zelvanto::prueba;

TEST(CerrojoArchivo, UnoLoTieneHastaQueLoSueltaOSeVa)
{
    const CarpetaPrueba carpeta;
    const QString ruta = carpeta.ruta(QStringLiteral("zelvanto-emisor.lock"));
    auto primero = std::make_unique<CerrojoArchivo>(ruta, true);
    CerrojoArchivo segundo(ruta);
    ASSERT_TRUE(primero->toma());
    EXPECT_TRUE(primero->toma()) << "taken before counts";
    EXPECT_FALSE(segundo.toma());
    EXPECT_FALSE(segundo.tomado());
    // The holder names itself, readable while it holds it.
    EXPECT_EQ(segundo.dueno(), QCoreApplication::applicationPid());
    EXPECT_TRUE(ProcesoVivo(segundo.dueno()));

    primero->suelta();
    EXPECT_TRUE(segundo.toma());
    EXPECT_FALSE(primero->toma());
    segundo.suelta();
    ASSERT_TRUE(primero->toma());
    // Closing the file lets it go, whatever way its holder ends.
    primero.reset();
    EXPECT_TRUE(segundo.toma());
}

TEST(CerrojoArchivo, UnArchivoQueNoSePuedeAbrirEsUnError)
{
    const CarpetaPrueba carpeta;
    CerrojoArchivo cerrojo(carpeta.ruta(QStringLiteral("no-existe/zelvanto-envio.lock")));
    EXPECT_THROW((void)cerrojo.toma(), ErrorEntradaSalida);
}

namespace {

// QProcess and the program's own path want an application object.
class ProcesoVivoTest : public ConAplicacion<QCoreApplication>, public ::testing::Test {};

}  // namespace

TEST_F(ProcesoVivoTest, UnProcesoTerminadoOInexistenteNoVive)
{
    EXPECT_TRUE(ProcesoVivo(QCoreApplication::applicationPid()));
    EXPECT_FALSE(ProcesoVivo(0));
    EXPECT_FALSE(ProcesoVivo(-5));
    // This same program, asked only for its list of tests, and gone once it answered.
    QProcess hijo;
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(hijo.waitForStarted(30000));
    const qint64 pid = hijo.processId();
    ASSERT_TRUE(hijo.waitForFinished(60000));
    EXPECT_FALSE(ProcesoVivo(pid));
}
