// The about box, the installer window and the user-creation dialog driven through their widgets.

#include "dialogs/TfDBScript.h"
#include "dialogs/TfPresentacion.h"
#include "dialogs/TfUsuario.h"
#include "fixtures/BaseMicrosip.h"
#include "maintenance/VerificaVersion.h"
#include "platform/Version.h"
#include "sesion/Conexiones.h"
#include "sesion/Despliegue.h"
#include "sesion/RegistroDvq.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Each test gets a fresh fixture, so its own folder and its own message recorder. A count in
// mensajes_ therefore covers one test only.
class VentanasTest : public ::testing::Test, protected ConAplicacion<QApplication> {
protected:
    // Qt reads this variable when the application object is built. The suite's set-up runs before
    // the first fixture exists, so the tests need no display.
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    CarpetaPrueba carpeta_;
    MensajesGrabados mensajes_;
};

}  // namespace

TEST_F(VentanasTest, AcercaDeSeCierraSoloConLaVersionYSuEnlace)
{
    QList<QUrl> abiertas;
    // The opener is passed in: this one records the address and returns true, so no browser
    // starts.
    TfPresentacion p(QStringLiteral("https://www.tienda.example/zelvanto"), nullptr, [&](const QUrl& url) {
        abiertas.append(url);
        return true;
    });
    QElapsedTimer reloj;
    reloj.start();
    // Nobody touches it: exec() returns by itself, about a second later.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(p.lbVersion->text(), QStringLiteral("Versión ") + VersionPrograma());
        EXPECT_EQ(p.size(), QSize(350, 376));
        // These checks run inside exec(): the zero-delay call is queued first and fires once the
        // dialog's loop starts, while the closing timer is still pending.
        EXPECT_TRUE(p.tClose().isActive());
        EXPECT_EQ(p.tClose().interval(), 1000);
    });
    p.exec();
    // The lower limit sits under the 1000 ms interval because a coarse Qt timer may fire about 5%
    // early, near 950 ms. The upper one only catches a dialog that never closes by itself.
    EXPECT_GE(reloj.elapsed(), 900);
    EXPECT_LT(reloj.elapsed(), 10000);
    EXPECT_FALSE(p.isVisible());

    // The link: underlined under the mouse, opened by a click.
    p.show();
    QEvent entra(QEvent::Enter);
    // sendEvent delivers before it returns, so the font can be checked on the next line without
    // running an event loop.
    QApplication::sendEvent(p.lbWeb, &entra);
    EXPECT_TRUE(p.lbWeb->font().underline());
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(p.lbWeb, &sale);
    EXPECT_FALSE(p.lbWeb->font().underline());
    QTest::mouseClick(p.lbWeb, Qt::LeftButton);
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0], QUrl(QStringLiteral("https://www.tienda.example/zelvanto")));
    EXPECT_EQ(p.lbWeb->cursor().shape(), Qt::PointingHandCursor);
    p.close();
}

TEST_F(VentanasTest, ElEnlaceSoloAbrePaginasWeb)
{
    struct Caso {
        QString sitio;
        bool abre;
    };
    // An address with no scheme counts as a web page, while a local path or a scheme such as file:
    // or javascript: must not reach the opener.
    const Caso casos[] = {
        {QStringLiteral("www.tienda.example"), true},   {QStringLiteral("http://tienda.example"), true},
        {QStringLiteral("/usr/bin/xterm"), false},      {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("javascript:alert(1)"), false},
    };
    for (const Caso& caso : casos) {
        int abiertas = 0;
        // The opener counts its calls and reports success, so a count of 0 below means the address
        // was refused before it.
        TfPresentacion p(caso.sitio, nullptr, [&](const QUrl&) { return ++abiertas > 0; });
        p.lbWebClick();
        EXPECT_EQ(abiertas, caso.abre ? 1 : 0) << caso.sitio.toStdString();
    }
}

TEST_F(VentanasTest, ElInstaladorCorreLosScriptsEnUnaEmpresaSinInstalarYMuestraSusLineas)
{
    const QString ruta = carpeta_.ruta(QStringLiteral("EMPRESA.FDB"));
    CreaEmpresa(ruta, Empresa::ErpConArticulos);
    Conexiones c(mensajes_, CodigoDePrueba());
    c.credenciales = {QStringLiteral("DVQ_SYNC_USER"), QStringLiteral("x")};
    c.DBB = ruta;
    ASSERT_TRUE(c.Conectar(c.LocalDB, true, true));
    RegistroDvq registro(c);
    VerificadorVersion verificador(c, registro);
    // Declared last, the window is destroyed before the connection, registry and verifier it was
    // given.
    TfDBScript v(c, registro, verificador, FormatosRegionales(), mensajes_);
    v.show();
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Actualizar DB"));
    EXPECT_EQ(v.focusWidget(), v.vPass);

    // No password: the window says so and keeps the focus there.
    v.bInicia->click();
    ASSERT_EQ(mensajes_.mostrados.size(), 1U);
    EXPECT_EQ(mensajes_.mostrados[0].texto, QStringLiteral("Favor de teclear su contraseña."));
    // An empty log shows that the click stopped at the password check, before the first "Inicia"
    // line.
    EXPECT_TRUE(v.vLog->toPlainText().isEmpty());

    QTest::keyClicks(v.vPass, QStringLiteral("masterkey"));
    v.bInicia->click();
    const QStringList lineas = v.vLog->toPlainText().split(u'\n');
    // Stops the test here on a different count, since the checks below index up to lineas[8].
    ASSERT_EQ(lineas.size(), 9) << v.vLog->toPlainText().toStdString();
    EXPECT_TRUE(lineas[0].endsWith(QStringLiteral(": Inicia")));
    EXPECT_TRUE(lineas[6].endsWith(QStringLiteral(" - Se crearon los triggers"))) << lineas[6].toStdString();
    EXPECT_TRUE(lineas[8].endsWith(QStringLiteral(": * Terminado *")));
    EXPECT_TRUE(v.bInicia->isEnabled());
    // Still the one message from the empty password: the run itself added no box.
    EXPECT_EQ(mensajes_.mostrados.size(), 1U);
    // Read from the database by its path, so the result does not rest on what the window's log
    // claims. The value is text, its leading zeros included.
    EXPECT_EQ(ValorDe(ruta, QStringLiteral("SELECT VALOR FROM DVQ_REGISTRO WHERE NOMBRE = 'Zelvanto_DB' AND "
                                           "PADRE_ID = 0")),
              QStringLiteral("000005"));
}

TEST_F(VentanasTest, CrearUsuarioMuestraSuServidorYOcultaLaContrasena)
{
    const Despliegue despliegue(carpeta_.ruta(QStringLiteral("despliegue.ini")),
                                ClaveInstalacion(carpeta_.ruta(QStringLiteral("clave"))), CodigoDePrueba());
    struct Caso {
        QString servidorConexion;
        QString esperado;
    };
    for (const Caso& caso : {Caso{QString(), QStringLiteral("localhost")},
                             Caso{QStringLiteral("caja2/3050"), QStringLiteral("caja2/3050")}}) {
        // A new dialog for each case, so no server text carries over. An empty connection server
        // shows as "localhost", and "caja2/3050" stays whole.
        TfUsuario d(despliegue);
        d.ponServidor(caso.servidorConexion);
        EXPECT_EQ(d.vServer->text(), caso.esperado);
    }
    TfUsuario d(despliegue);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Crear usuario para el Registro"));
    EXPECT_EQ(d.size(), QSize(325, 325));
    EXPECT_EQ(d.focusWidget(), d.vPass);
    EXPECT_EQ(d.vPass->echoMode(), QLineEdit::Password);
    d.cMostrar->click();
    EXPECT_EQ(d.vPass->echoMode(), QLineEdit::Normal);
    d.cMostrar->click();
    EXPECT_EQ(d.vPass->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d.vUser, QStringLiteral("admin"));
    // The keys go in after the "SYSDBA" already in the field and are raised to capitals: "SYSDBA"
    // plus "admin" gives "SYSDBAADMIN".
    EXPECT_EQ(d.vUser->text(), QStringLiteral("SYSDBAADMIN"));
    // Nothing pressed: no result for the launcher.
    EXPECT_TRUE(d.creador().usuarioResultado().isEmpty());
}
