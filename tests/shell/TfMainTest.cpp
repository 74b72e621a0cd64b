// The main window driven through its real widgets (offscreen): edit mode over exactly its controls,
// the tab rules, the first activation over the demo installation, and "Enviar precios".

#include "dispatch/BibliotecaBascula.h"
#include "fixtures/Demo.h"
#include "shell/TfMain.h"
#include "support/BasculaContada.h"
#include "support/CarpetaPrueba.h"
#include "support/EnCarpeta.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

class TfMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void SetUp() override
    {
        o_ = OpcionesEn(carpeta_.ruta(), {});
        o_.zelvanto = {{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                       {QStringLiteral("Puerto"), QStringLiteral("2525")},
                       {QStringLiteral("CorreoDes"), QStringLiteral("gerente@tienda.demo")}};
        PreparaDemo(o_);
        qputenv("XDG_CONFIG_DIRS", o_.comun.toUtf8());
        en_ = std::make_unique<EnCarpeta>(o_.trabajo);
        auto bascula = std::make_unique<BasculaContada>();
        bascula_ = bascula.get();
        ventana_ = std::make_unique<TfMain>(
            TfMain::Entorno{RutasDravonquil(o_.raiz), FormatosRegionales(), ClaveInstalacion(o_.clave),
                            Despliegue(carpeta_.ruta(QStringLiteral("despliegue.ini")), ClaveInstalacion(o_.clave)),
                            std::move(bascula), false, [this] { return hayBandeja_; }});
    }

    void TearDown() override
    {
        ventana_.reset();
        en_.reset();
    }

    // The eighteen controls of edit mode, named one by one.
    std::vector<QWidget*> deEdicion() const
    {
        const TfMain& v = *ventana_;
        return {v.cxGrid1,  v.vCorreoRem, v.edPass,      v.vHost,    v.vPuerto,     v.vDestino,
                v.vUsuario, v.bUsuario,   v.vConexiones, v.vPass,    v.bConecta,    v.vEmpresas,
                v.vLista,   v.vRol,       v.chkVentana,  v.chkclass, v.EdtFechaCad, v.chkModificar};
    }

    int argc_ = 1;
    char nombre_[12] = "shell_tests";
    char* argv_[2] = {nombre_, nullptr};
    QApplication app_{argc_, argv_};
    CarpetaPrueba carpeta_;
    OpcionesDemo o_;
    BasculaContada* bascula_ = nullptr;
    std::unique_ptr<EnCarpeta> en_;
    std::unique_ptr<TfMain> ventana_;
    bool hayBandeja_ = true;
};

}  // namespace

TEST_F(TfMainTest, ModoEdicionSobreSusControlesYReglasDePestanas)
{
    TfMain& v = *ventana_;
    v.show();
    EXPECT_TRUE(v.windowTitle().startsWith(QStringLiteral("Zelvanto  v"))) << v.windowTitle().toStdString();
    EXPECT_EQ(v.Pages->currentIndex(), 0);
    const auto comprueba = [&](bool edicion, const char* caso) {
        for (QWidget* w : deEdicion()) {
            EXPECT_EQ(w->isEnabled(), edicion) << caso << ": " << w->metaObject()->className();
        }
        EXPECT_TRUE(v.mLog->isEnabled()) << caso;
        EXPECT_TRUE(v.bEnviarPrecios->isEnabled()) << caso;
        EXPECT_TRUE(v.dxBarButton3->isEnabled()) << caso;
    };
    comprueba(false, "al arrancar");
    EXPECT_FALSE(v.bSave->isEnabled());
    EXPECT_FALSE(v.bEdit->isEnabled());
    EXPECT_FALSE(v.bUpdate->isEnabled());

    // A configuration tab makes the toolbar usable; edit mode follows the toggle.
    v.Pages->setCurrentIndex(3);
    EXPECT_TRUE(v.bSave->isEnabled());
    EXPECT_TRUE(v.bEdit->isEnabled());
    EXPECT_TRUE(v.bUpdate->isEnabled());
    v.bEdit->trigger();
    comprueba(true, "con el modo de edición");
    // Input rules of the mail tab.
    v.vPuerto->clear();
    QTest::keyClicks(v.vPuerto, QStringLiteral("25a2"));
    EXPECT_EQ(v.vPuerto->text(), QStringLiteral("252"));
    EXPECT_EQ(v.edPass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v.vPass->maxLength(), 31);

    // Back on "&Envios": the toggle is disabled, the controls stay as they were.
    v.Pages->setCurrentIndex(0);
    EXPECT_FALSE(v.bEdit->isEnabled());
    EXPECT_TRUE(v.bEdit->isChecked());
    comprueba(true, "de vuelta en Envios");
    v.Pages->setCurrentIndex(1);
    v.bEdit->trigger();
    comprueba(false, "sin el modo de edición");
}

TEST_F(TfMainTest, PrimeraActivacionCargaLaConfiguracionEnLosControles)
{
    TfMain& v = *ventana_;
    v.FormActivate();
    EXPECT_FALSE(v.PrimeraVez);
    EXPECT_EQ(v.vHost->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(v.vPuerto->text(), QStringLiteral("2525"));
    EXPECT_EQ(v.vDestino->text(), QStringLiteral("gerente@tienda.demo"));
    EXPECT_EQ(v.vUsuario->text(), QStringLiteral("DVQ_SYNC_USER"));
    EXPECT_GT(v.vEmpresas->count(), 0);
    EXPECT_FALSE(v.vEmpresas->currentText().isEmpty());
    EXPECT_EQ(v.vRol->currentText(), QStringLiteral("Clave bascula"));
    EXPECT_GT(v.vLista->count(), 0);
    // A second activation does not load again.
    v.vHost->setText(QStringLiteral("otro"));
    v.FormActivate();
    EXPECT_EQ(v.vHost->text(), QStringLiteral("otro"));
}

TEST_F(TfMainTest, EnviarPreciosDosVecesSeguidasEsUnCicloConSusLineasEnElLog)
{
    TfMain& v = *ventana_;
    v.FormActivate();
    QSignalSpy fin(&v.orquestador(), &Orquestador::cicloTerminado);
    v.bEnviarPrecios->click();
    v.bEnviarPrecios->click();
    ASSERT_TRUE(fin.wait(20000));
    // Nothing more comes after the one cycle.
    EXPECT_FALSE(fin.wait(400));
    EXPECT_EQ(fin.size(), 1);
    EXPECT_EQ(bascula_->llamadas, 1);
    const QString log = v.mLog->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Iniciando.\n"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Terminado."))) << log.toStdString();
}
