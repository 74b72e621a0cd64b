// The access dialog driven through its widgets, against the loopback server: the server decides.

#include "dialogs/TfAcceso.h"
#include "sesion/Conexiones.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/Equipo.h"
#include "support/Grabadores.h"
#include "support/Modales.h"
#include "support/ServidorPrueba.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

class TfAccesoTest : public ::testing::Test, protected ConAplicacion<QApplication> {
protected:
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void SetUp() override
    {
        servidor_ = ServidorPrueba::delEntorno();
        ASSERT_FALSE(servidor_.host.isEmpty()) << "start the test server: eval \"$(scripts/fbserver env)\"";
        ASSERT_TRUE(servidor_.abreBaseNueva(c_, carpeta_.ruta(QStringLiteral("EMPRESA.FDB"))));
    }

    // Shows the dialog through PideAcceso; `mano` acts on it once it is open.
    bool pide(std::function<void(TfAcceso*)> mano)
    {
        AlAbrirse<TfAcceso>([this, mano = std::move(mano)](TfAcceso* d) {
            titulo_ = d->windowTitle();
            mano(d);
        });
        return TfAcceso::PideAcceso(c_, c_.LocalDB, QStringLiteral("Acceso a la configuración"));
    }

    void intenta(TfAcceso* d, const QString& password)
    {
        d->vPass->setText(password);
        d->bOk->click();
    }

    CarpetaPrueba carpeta_;
    ServidorPrueba servidor_;
    MensajesGrabados mensajes_;
    Conexiones c_{mensajes_, CodigoDePrueba()};
    QString titulo_;
};

}  // namespace

TEST_F(TfAccesoTest, PasswordBuenoCierraConSi)
{
    EXPECT_TRUE(pide([&](TfAcceso* d) {
        EXPECT_EQ(d->vUser->text(), QStringLiteral("SYSDBA"));
        intenta(d, servidor_.password);
    }));
    EXPECT_EQ(titulo_, QStringLiteral("Acceso a la configuración"));
    EXPECT_TRUE(c_.LocalDB.abierta());
    EXPECT_TRUE(mensajes_.mostrados.empty());
}

TEST_F(TfAccesoTest, UnoEquivocadoYLuegoElBueno)
{
    EXPECT_TRUE(pide([&](TfAcceso* d) {
        intenta(d, QStringLiteral("no-es-esta"));
        // The dialog stays for another try, the login's message shown.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(mensajes_.mostrados.size(), 1U);
        intenta(d, servidor_.password);
    }));
    EXPECT_TRUE(c_.LocalDB.abierta());
}

TEST_F(TfAccesoTest, CancelarSinIntentoDejaLaConexionComoEstaba)
{
    EXPECT_FALSE(pide([](TfAcceso* d) { d->bCancel->click(); }));
    EXPECT_TRUE(c_.LocalDB.abierta());
}

TEST_F(TfAccesoTest, CancelarTrasUnIntentoFallidoDejaLaConexionCerrada)
{
    EXPECT_FALSE(pide([&](TfAcceso* d) {
        intenta(d, QStringLiteral("no-es-esta"));
        d->bCancel->click();
    }));
    EXPECT_FALSE(c_.LocalDB.abierta());
}

TEST_F(TfAccesoTest, EnterPasaDelUsuarioALaContrasenaYDeAhiAlBoton)
{
    TfAcceso d(c_, c_.LocalDB);
    d.show();
    d.vUser->setFocus();
    d.vUser->clear();
    QTest::keyClicks(d.vUser, QStringLiteral("sys dba"));
    EXPECT_EQ(d.vUser->text(), QStringLiteral("SYS DBA"));
    QTest::keyClick(d.vUser, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.vPass);
    QTest::keyClick(d.vPass, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.bOk);
    // Moving on presses nothing: the dialog is still open and nothing was tried.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(mensajes_.mostrados.empty());
    EXPECT_EQ(d.vPass->echoMode(), QLineEdit::Password);
}

// As on the desktop: the login's message in a real box over the dialog. When the box closes, the
// dialog is active again with the focus in the user field, for another try.
TEST_F(TfAccesoTest, TrasUnPasswordEquivocadoElFocoVuelveAlUsuario)
{
    // The main window owns both the dialog and the program's boxes.
    QWidget principal;
    principal.show();
    struct MensajesEnCaja : Mensajes {
        QWidget* padre = nullptr;
        int Mensaje(const QString& texto, const QString& titulo, Icono) override
        {
            QMessageBox caja(QMessageBox::Critical, titulo, texto, QMessageBox::Ok, padre);
            caja.setWindowModality(Qt::ApplicationModal);
            return caja.exec();
        }
    } cajas;
    cajas.padre = &principal;
    Conexiones c(cajas, CodigoDePrueba());
    ASSERT_TRUE(servidor_.abreBaseNueva(c, carpeta_.ruta(QStringLiteral("OTRA.FDB"))));
    QWidget* foco = nullptr;
    const CajasCerradas cerradas;
    AlAbrirse<TfAcceso>([&](TfAcceso* d) {
        d->activateWindow();
        intenta(d, QStringLiteral("no-es-esta"));
        // A window manager gives the dialog back its activation once the box has gone.
        d->activateWindow();
        const QDeadlineTimer plazo(500);
        while (!plazo.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        foco = d->focusWidget();
        EXPECT_EQ(foco, d->vUser);
        d->bCancel->click();
    });
    EXPECT_FALSE(TfAcceso::PideAcceso(c, c.LocalDB, QStringLiteral("Acceso a la configuración"), &principal));
    EXPECT_EQ(cerradas.textos.size(), 1);
}
