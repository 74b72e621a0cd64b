// The main window driven through its real widgets (offscreen): edit mode over exactly its controls,
// the tab rules, start-up over the demo installation, the notification area, "Salir", "Crear
// usuario" and "Enviar precios".

#include "dialogs/TfAcceso.h"
#include "dialogs/TfPresentacion.h"
#include "dialogs/TfUsuario.h"
#include "dispatch/BibliotecaBascula.h"
#include "fixtures/BaseMicrosip.h"
#include "fixtures/Demo.h"
#include "platform/Rutas.h"
#include "platform/Version.h"
#include "shell/EtiquetaRecortada.h"
#include "shell/PaginaHistorial.h"
#include "shell/RejillaBasculas.h"
#include "shell/TfMain.h"
#include "support/BasculaContada.h"
#include "support/CarpetaPrueba.h"
#include "support/ConAplicacion.h"
#include "support/EnCarpeta.h"
#include "support/Equipo.h"
#include "support/Modales.h"
#include "support/Procesos.h"

#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zelvanto;
using namespace zelvanto::prueba;

namespace {

// Gives each test a fresh demo company, its settings and a main window whose scale library is a
// counting double. The application object comes from a base class, so it is built before the
// window members and outlives them, as Qt widgets require.
class TfMainTest : public ::testing::Test, protected ConAplicacion<QApplication> {
protected:
    // Runs before the first fixture object is built. Qt reads the variable when the application
    // object is created, so setting it in SetUp would come too late.
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void SetUp() override
    {
        // The options must be complete before PreparaDemo writes the installation from them. The
        // current folder and the machine's settings follow, and the window comes last because it
        // uses them all.
        o_ = OpcionesEn(carpeta_.ruta(), {});
        o_.zelvanto = {{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                       {QStringLiteral("Puerto"), QStringLiteral("2525")},
                       {QStringLiteral("CorreoDes"), QStringLiteral("gerente@tienda.demo")}};
        o_.basculas = {QStringLiteral("127.0.0.1:4001"), QStringLiteral("127.0.0.2:4002")};
        empresa_ = PreparaDemo(o_);
        qputenv("XDG_CONFIG_DIRS", o_.comun.toUtf8());
        en_ = std::make_unique<EnCarpeta>(o_.trabajo);
        equipo_ = std::make_unique<AjustesEquipo>(EquipoDePrueba(o_.raiz, o_.comun, o_.clave));
        ventana_ = creaVentana(false);
    }

    std::unique_ptr<TfMain> creaVentana(bool presentacion)
    {
        auto bascula = std::make_unique<BasculaContada>();
        // Ownership moves into the window two lines below, so this raw pointer is kept for the
        // test. It follows the window created last and is valid as long as that window lives.
        bascula_ = bascula.get();
        // The tray answer is a function over hayBandeja_, not a copy of it, so a test can change
        // the flag after the window exists.
        return std::make_unique<TfMain>(TfMain::Entorno{
            *equipo_,
            Despliegue(carpeta_.ruta(QStringLiteral("despliegue.ini")), ClaveInstalacion(o_.clave), equipo_->codigo),
            std::move(bascula), presentacion, [this] { return hayBandeja_; }});
    }

    // Waits, bounded, for a condition the event loop brings about.
    static bool llega(const std::function<bool()>& condicion, int plazoMs = 5000)
    {
        // Events are processed between checks, so timers and signals can make the condition true;
        // when the time runs out the result is false and the caller asserts on it.
        return QTest::qWaitFor(condicion, plazoMs);
    }

    void TearDown() override
    {
        // The window goes while its working folder is still in place, since relative paths such as
        // Zelvanto.ini resolve there.
        ventana_.reset();
        en_.reset();
    }

    // The controls of edit mode, named one by one.
    std::vector<QWidget*> deEdicion() const
    {
        const TfMain& v = *ventana_;
        // ModoEdicionSobreSusControlesYReglasDePestanas walks this list; a control added to edit
        // mode has to be added here too or it goes unchecked.
        return {v.cxGrid1,  v.vCorreoRem,  v.edPass,       v.vHost,          v.vPuerto,
                v.vDestino, v.vUsuario,    v.bUsuario,     v.vConexiones,    v.vPass,
                v.bConecta, v.vEmpresas,   v.vLista,       v.vRol,           v.chkVentana,
                v.chkclass, v.EdtFechaCad, v.chkModificar, v.chkSoloCambios, v.edEnvioCompleto};
    }

    CarpetaPrueba carpeta_;
    OpcionesDemo o_;
    QString empresa_;
    // Not owned: the window holds the library and this points into it.
    BasculaContada* bascula_ = nullptr;
    std::unique_ptr<EnCarpeta> en_;
    // Every window of a test holds this machine's settings: they outlive them.
    std::unique_ptr<AjustesEquipo> equipo_;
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
    // Checks both sides at once: the listed controls follow the mode, while the log, the send
    // button and dxBarButton3 stay enabled whatever the mode is.
    const auto comprueba = [&](bool edicion, const char* caso) {
        for (QWidget* w : deEdicion()) {
            EXPECT_EQ(w->isEnabled(), edicion) << caso << ": " << w->metaObject()->className();
        }
        EXPECT_TRUE(v.mLog->isEnabled()) << caso;
        EXPECT_TRUE(v.bEnviarPrecios->isEnabled()) << caso;
        EXPECT_TRUE(v.dxBarButton3->isEnabled()) << caso;
    };
    comprueba(false, "al arrancar");
    // On the first page the toolbar is of no use, so its three actions start disabled.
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
    // Typed key by key so the field's input rule applies: the letter in "25a2" is refused and 252
    // remains.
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
    // Page 1 also enables the toggle, so edit mode can be left from a page other than the one
    // where it was entered.
    v.bEdit->trigger();
    comprueba(false, "sin el modo de edición");
}

TEST_F(TfMainTest, PrimeraActivacionCargaLaConfiguracionEnLosControles)
{
    TfMain& v = *ventana_;
    // Called directly, so the moment of loading does not depend on when the platform delivers an
    // activation.
    v.FormActivate();
    EXPECT_FALSE(v.PrimeraVez());
    // These values come from the options in SetUp, having passed through the stored settings and
    // the page state to reach the controls.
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
    // "otro" was never saved, so loading again would bring back 127.0.0.1.
    v.FormActivate();
    EXPECT_EQ(v.vHost->text(), QStringLiteral("otro"));
}

TEST_F(TfMainTest, EnviarPreciosDosVecesSeguidasEsUnCicloConSusLineasEnElLog)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    // A call of 400 ms sampled by a 20 ms timer leaves room for about twenty ticks; the test asks
    // for more than three, so a slow machine still passes.
    bascula_->demoraMs = 400;
    // While the library works the window keeps handling its events, with the wait in view.
    int vivos = 0;
    QStringList progreso;
    QTimer pulso;
    pulso.setInterval(20);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        // Ticks outside the library call are ignored. A tick counted here also proves that the
        // window's event loop was running during the call.
        if (bascula_->enLlamada) {
            ++vivos;
            // A hidden progress bar is recorded as an empty text, so it spoils the later
            // comparison of the counts instead of passing unseen.
            progreso.append(v.pbProgreso->isHidden() ? QString() : v.lbProgreso->text());
        }
    });
    pulso.start();
    QSignalSpy fin(&v.orquestador(), &Orquestador::cicloTerminado);
    v.bEnviarPrecios->click();
    // The second click arrives with the first cycle already under way and must not queue another.
    v.bEnviarPrecios->click();
    ASSERT_TRUE(fin.wait(20000));
    // Nothing more comes after the one cycle.
    EXPECT_FALSE(fin.wait(400));
    EXPECT_EQ(fin.size(), 1);
    EXPECT_EQ(bascula_->llamadas, 1);
    // The library ran off the window's thread, the progress gone once it answered.
    EXPECT_NE(bascula_->hilo.load(), QThread::currentThreadId());
    EXPECT_GT(vivos, 3);
    EXPECT_EQ(progreso.value(0), QStringLiteral("Enviando artículos."));
    // Equal counts mean that every sample showed this text, with the bar in view.
    EXPECT_EQ(progreso.count(QStringLiteral("Enviando artículos.")), progreso.size());
    EXPECT_TRUE(v.pbProgreso->isHidden());
    EXPECT_TRUE(v.Pages->widget(3)->isEnabled());
    const QString log = v.mLog->toPlainText();
    // The log must hold the cycle from its first line to its last, so both ends are checked and
    // the middle is left free.
    EXPECT_TRUE(log.startsWith(QStringLiteral("Iniciando.\n"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Terminado."))) << log.toStdString();
}

TEST_F(TfMainTest, ArranqueConLaPresentacionQueSeCierraSola)
{
    // The fixture's window is destroyed before the clock starts, so the time measured is that of
    // the new one.
    ventana_.reset();
    QElapsedTimer reloj;
    reloj.start();
    // The splash is modal: the window exists only once it has closed by itself.
    const std::unique_ptr<TfMain> v = creaVentana(true);
    // The constructor does not return until the splash has closed, so its time on screen shows up
    // as elapsed time.
    EXPECT_GE(reloj.elapsed(), 900);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<TfPresentacion*>(w) != nullptr && w->isVisible());
    }
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Zelvanto  v") + VersionPrograma());
}

TEST_F(TfMainTest, ArranqueBuenoPasaALaBandejaConLasBasculasLeidas)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    // A good start does not hide the window at once: it arms this timer, and the move to the tray
    // happens when it fires.
    EXPECT_TRUE(v.tMin().isActive());
    ASSERT_TRUE(llega([&] { return !v.isVisible(); }));
    EXPECT_TRUE(v.bandeja()->isVisible());
    EXPECT_FALSE(v.tMin().isActive());
    // The scale list as the table holds it.
    const QAbstractItemModel& m = *v.cxGrid1->model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Dirección IP"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Puerto"));
    EXPECT_EQ(m.index(1, 0).data().toString(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(m.index(1, 1).data().toString(), QStringLiteral("4002"));
    // Listening may begin before or after this point; the second half waits for it when it has not
    // begun.
    EXPECT_TRUE(v.orquestador().escuchando() || llega([&] { return v.orquestador().escuchando(); }));

    // The tray menu brings it back and the icon goes.
    const QList<QAction*> menu = v.menuBandeja()->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Mostrar"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("Salir"));
    // Triggers the menu's own action rather than calling Mostrar, so the wiring of the menu is
    // tested too.
    menu[0]->trigger();
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(v.isMinimized());
    EXPECT_FALSE(v.bandeja()->isVisible());
}

TEST_F(TfMainTest, ArranqueFallidoSeQuedaALaVistaConElMensaje)
{
    struct Caso {
        const char* nombre;
        QString quita;  // the file taken away before the start
        bool conCaja;
    };
    // The two failures are told differently: a missing settings file opens no box, a missing
    // company database does.
    const Caso casos[] = {
        {"sin archivo de configuración", o_.trabajo + QStringLiteral("/Zelvanto.ini"), false},
        {"sin la base de la empresa", empresa_, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The old window goes first so that it does not hold the installation while PreparaDemo
        // rebuilds it. Rebuilding also restores the file that the previous case removed.
        ventana_.reset();
        PreparaDemo(o_);
        ASSERT_TRUE(QFile::remove(caso.quita));
        ventana_ = creaVentana(false);
        TfMain& v = *ventana_;
        v.show();
        QStringList cajas;
        {
            // Closes the boxes that open while it lives; without it a modal box would stop the
            // test. The texts are copied out because the object ends with the block.
            const CajasCerradas cerradas;
            v.FormActivate();
            cajas = cerradas.textos;
        }
        EXPECT_EQ(!cajas.isEmpty(), caso.conCaja) << cajas.join(u'|').toStdString();
        EXPECT_FALSE(v.tMin().isActive());
        // Gives a late move to the tray time to happen, so that still being visible means
        // something.
        QTest::qWait(300);
        EXPECT_TRUE(v.isVisible());
        EXPECT_FALSE(v.bandeja()->isVisible());
    }
}

TEST_F(TfMainTest, CerrarYMinimizarGuardanSiempreUnCaminoDeVuelta)
{
    for (const bool bandeja : {true, false}) {
        SCOPED_TRACE(bandeja ? "con área de notificación" : "sin área de notificación");
        // The window already exists; the change takes effect because it asks through the function
        // given to it in creaVentana.
        hayBandeja_ = bandeja;
        TfMain& v = *ventana_;
        v.traeAlFrente();
        // The title bar's close never ends the program.
        EXPECT_FALSE(v.close());
        EXPECT_FALSE(v.Cerrar);
        if (bandeja) {
            EXPECT_FALSE(v.isVisible());
            EXPECT_TRUE(v.bandeja()->isVisible());
        } else {
            // Hidden, nothing could bring it back: it waits on the taskbar.
            EXPECT_TRUE(v.isVisible());
            EXPECT_TRUE(v.isMinimized());
            EXPECT_FALSE(v.bandeja()->isVisible());
        }
        v.traeAlFrente();
        EXPECT_TRUE(v.isVisible());
        EXPECT_FALSE(v.isMinimized());

        // Sets the state as a window manager would, and then lets the events run, since the window
        // reacts to the change and not to a call.
        v.setWindowState(v.windowState() | Qt::WindowMinimized);
        QApplication::processEvents();
        if (bandeja) {
            EXPECT_FALSE(v.isVisible());
            EXPECT_TRUE(v.bandeja()->isVisible());
            // Back from the tray it comes as it was before the minimise.
            v.Mostrar();
            EXPECT_TRUE(v.isVisible());
            EXPECT_FALSE(v.isMinimized());
        } else {
            EXPECT_TRUE(v.isVisible());
            EXPECT_TRUE(v.isMinimized());
        }
    }
}

TEST_F(TfMainTest, UnCambioDePrecioMinimizaSinPasarPorLaBandeja)
{
    TfMain& v = *ventana_;
    v.show();
    // Unlike a minimise by the user, which goes to the tray when there is one, this call leaves
    // the window on the taskbar.
    v.minimiza();
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.isMinimized());
    EXPECT_FALSE(v.bandeja()->isVisible());

    // Hidden in the tray it stays hidden, and "Mostrar" brings it back minimised.
    v.traeAlFrente();
    v.OcultaEnBandeja();
    // Asked for while hidden, the minimise must be remembered without bringing the window into
    // view; Mostrar then reveals it minimised.
    v.minimiza();
    QApplication::processEvents();
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(v.bandeja()->isVisible());
    v.Mostrar();
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.isMinimized());
}

TEST_F(TfMainTest, SalirPideAccesoConLaEmpresaConectada)
{
    TfMain& v = *ventana_;
    v.show();
    // Not connected yet: out at once.
    {
        // bascula_ now points to this second window's library, which ends with the block, so the
        // rest of the test must not use it.
        const std::unique_ptr<TfMain> otra = creaVentana(false);
        otra->show();
        otra->Salir1Click();
        EXPECT_TRUE(otra->Cerrar);
        EXPECT_FALSE(otra->isVisible());
    }
    v.FormActivate();
    // An open company is what makes leaving ask for access, so without it the rest of the test
    // would prove nothing.
    ASSERT_TRUE(v.orquestador().sesion().conexiones.LocalDB.abierta());
    // The good start sends the window to the tray first; then the user brings it back.
    ASSERT_TRUE(llega([&] { return !v.tMin().isActive(); }));
    v.traeAlFrente();

    QString titulo;
    // The handler is set before the action that opens the dialog, because the dialog is modal and
    // the call that opens it returns once it is closed. The title is copied while the dialog still
    // exists.
    AlAbrirse<TfAcceso>([&](TfAcceso* d) {
        titulo = d->windowTitle();
        d->bCancel->click();
    });
    // Action 1 is "Salir". Cancelling the access must leave the window visible and Cerrar false,
    // so the program goes on.
    v.menuBandeja()->actions().at(1)->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Acceso a la configuración"));
    EXPECT_FALSE(v.Cerrar);
    EXPECT_TRUE(v.isVisible());

    // Embedded, the engine takes any password: the access is granted and the program ends.
    AlAbrirse<TfAcceso>([&](TfAcceso* d) {
        d->vPass->setText(QStringLiteral("x"));
        d->bOk->click();
    });
    v.Salir1Click();
    EXPECT_TRUE(v.Cerrar);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(TfMainTest, CrearUsuarioCerradoSinIntentoDejaElLogin)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    v.Pages->setCurrentIndex(3);
    // The button that creates a user belongs to the edit controls and is disabled until the mode
    // is on.
    v.bEdit->trigger();
    const QString usuario = v.vUsuario->text();
    const QString password = v.vPass->text();
    ASSERT_FALSE(usuario.isEmpty());
    QString servidor;
    // The dialog is closed without trying to create anyone, and so must not touch the login kept
    // above.
    AlAbrirse<TfUsuario>([&](TfUsuario* d) {
        servidor = d->vServer->text();
        d->close();
    });
    v.bUsuario->click();
    // The demo's connection is local: it names no server.
    EXPECT_EQ(servidor, QStringLiteral("localhost"));
    EXPECT_EQ(v.vUsuario->text(), usuario);
    EXPECT_EQ(v.vPass->text(), password);
}

TEST_F(TfMainTest, LoQueElUsuarioCambiaLlegaAlEstadoDeLaPagina)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    v.Pages->setCurrentIndex(2);
    v.bEdit->trigger();
    PaginaConfiguracion& c = v.orquestador().pagina();
    SesionEmpresa& s = v.orquestador().sesion();
    v.vHost->clear();
    // Typing emits textEdited, which setText does not, so this follows the path of a real change
    // by the user.
    QTest::keyClicks(v.vHost, QStringLiteral("smtp.tienda.demo"));
    EXPECT_EQ(c.editados.ajustes.correo.host, QStringLiteral("smtp.tienda.demo"));
    const bool clasificadores = c.editados.ajustes.usarClasificadores;
    v.chkclass->click();
    EXPECT_EQ(c.editados.ajustes.usarClasificadores, !clasificadores);
    ASSERT_FALSE(c.listas.roles.empty());
    // Selecting an index in code does not emit activated, which Qt keeps for the user's choice, so
    // it is emitted by hand.
    Q_EMIT v.vRol->activated(0);
    EXPECT_EQ(c.editados.ajustes.rolClave, QString::number(c.listas.roles[0].ID));

    // Choosing the company again reconnects it and clears the price list's selection.
    Q_EMIT v.vEmpresas->textActivated(QStringLiteral("demo"));
    EXPECT_TRUE(s.conexiones.LocalDB.abierta());
    EXPECT_GT(v.vLista->count(), 0);
    // The prices are loaded again but none is chosen, in the control and in the state alike: a
    // selection made for the previous connection must not carry over.
    EXPECT_EQ(v.vLista->currentIndex(), -1);
    EXPECT_EQ(c.editados.lista, -1);
    Q_EMIT v.vLista->activated(0);
    EXPECT_EQ(c.editados.lista, 0);
}

TEST_F(TfMainTest, UnaTablaDeBasculasIlegibleSeAvisaUnaSolaVez)
{
    // Dropped before the first activation, so the company opens well and just the reading of the
    // scales fails.
    EjecutaScript(empresa_, QStringLiteral("DROP TABLE DVQ_BASCULAS;"));
    TfMain& v = *ventana_;
    v.show();
    QStringList cajas;
    {
        const CajasCerradas cerradas;
        // The first activation shows the box; the ones below run into the same error and must add
        // nothing to cajas.
        v.FormActivate();
        // Each activation after the box reads again, and fails again, in silence.
        v.FormActivate();
        v.FormActivate();
        cajas = cerradas.textos;
    }
    ASSERT_EQ(cajas.size(), 1) << cajas.join(u'|').toStdString();
    EXPECT_TRUE(cajas[0].contains(QStringLiteral("DVQ_BASCULAS"))) << cajas[0].toStdString();
    EXPECT_EQ(v.cxGrid1->model()->rowCount(), 0);
}

TEST_F(TfMainTest, LaRejillaDeBasculasEnModoDeEdicion)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    v.traeAlFrente();
    v.Pages->setCurrentIndex(1);
    v.bEdit->trigger();
    RejillaBasculas& g = *v.cxGrid1;
    ModeloBasculas& m = g.modelo();
    std::vector<FilaBascula>& filas = v.orquestador().pagina().editados.basculas;
    // Looked up anew at each call because Enter moves the current cell and with it the editor. It
    // gives null when the cell is not being edited, hence the assertions before typing.
    const auto editor = [&]() { return qobject_cast<QLineEdit*>(g.indexWidget(g.currentIndex())); };
    const auto celda = [&]() { return Celda{g.currentIndex().row(), g.currentIndex().column()}; };

    // Entering an empty grid: one stored row, its address being edited.
    filas.clear();
    // filas is changed behind the model's back, so the model has to be told to read it again.
    m.recarga();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // Focus goes elsewhere first, so that giving it to the grid is a real entry and sets off what
    // entering does.
    v.chkVentana->setFocus();
    g.setFocus();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(celda(), (Celda{0, ModeloBasculas::kIp}));
    ASSERT_NE(editor(), nullptr);

    // Address, Enter to the port, Enter on the last row: a new row with port 3000.
    QTest::keyClicks(editor(), QStringLiteral("192.168.1.41"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(celda(), (Celda{0, ModeloBasculas::kPuerto}));
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("4001"));
    // Enter on the port of the last row adds a row and moves to its address, so the user can go on
    // typing scales without the mouse.
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(celda(), (Celda{1, ModeloBasculas::kIp}));
    EXPECT_EQ(m.index(1, ModeloBasculas::kPuerto).data().toString(), QStringLiteral("3000"));
    EXPECT_EQ(m.index(0, ModeloBasculas::kPuerto).data().toString(), QStringLiteral("4001"));

    // An address that is no address is refused where it is typed, with the reason in view.
    QTest::keyClicks(editor(), QStringLiteral("192.168.1.300"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // The refused text is not stored: the cell stays empty and the message names what was typed.
    EXPECT_TRUE(m.index(1, ModeloBasculas::kIp).data().toString().isEmpty());
    EXPECT_TRUE(v.lbMensaje->textoCompleto().contains(QStringLiteral("192.168.1.300")))
        << v.lbMensaje->textoCompleto().toStdString();

    // A click on a row without a port gives it 3000.
    filas[1].RxPort.reset();
    m.recarga();
    g.setCurrentIndex(m.index(0, 0));
    // The click is sent to the viewport, which is the widget that receives the mouse in a Qt item
    // view, at the centre of the cell.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(m.index(1, ModeloBasculas::kIp)).center());
    EXPECT_EQ(filas[1].RxPort, 3000);

    // A new row nobody touched goes when the focus leaves it; the delete key asks nothing.
    g.setCurrentIndex(m.index(0, 0));
    // Entering the grid again adds an empty row, the third; moving back to row 0 untouched drops
    // it, leaving two.
    g.cxGrid1Enter();
    ASSERT_EQ(m.rowCount(), 3);
    g.setCurrentIndex(m.index(0, 0));
    EXPECT_EQ(m.rowCount(), 2);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(m.rowCount(), 1);
    // Row 0 had port 4001 and was deleted, so port 3000 shows that the former row 1 moved up.
    EXPECT_EQ(filas[0].RxPort, 3000);
}

TEST_F(TfMainTest, GuardarCompruebaPideAccesoYGuarda)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    v.traeAlFrente();
    v.Pages->setCurrentIndex(2);
    v.bEdit->trigger();
    PaginaConfiguracion& c = v.orquestador().pagina();

    // A check that fails: its message, its page, edit mode on and its control focused.
    const QString rol = c.editados.ajustes.rolClave;
    // Clears the page state and leaves the combo box alone, so the check has to be made on what
    // would be saved.
    c.editados.ajustes.rolClave.clear();
    QStringList cajas;
    {
        const CajasCerradas cerradas;
        v.bSave->trigger();
        cajas = cerradas.textos;
    }
    EXPECT_EQ(cajas, QStringList{QStringLiteral("Favor de indicar el rol de clave.")});
    // The save was asked from page 2; the failed check moves to the page holding the role.
    EXPECT_EQ(v.Pages->currentIndex(), 3);
    EXPECT_TRUE(v.bEdit->isChecked());
    EXPECT_EQ(v.focusWidget(), v.vRol);
    // Put back so that the next save passes the checks and gets as far as asking for access.
    c.editados.ajustes.rolClave = rol;

    // Access refused: nothing is written and edit mode stays on.
    QFile ini(QStringLiteral("Zelvanto.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The whole content is kept and compared byte by byte after the refusal, so any rewrite that
    // changes the file is noticed.
    const QByteArray antes = ini.readAll();
    ini.close();
    v.vHost->clear();
    QTest::keyClicks(v.vHost, QStringLiteral("nuevo.host"));
    AlAbrirse<TfAcceso>([](TfAcceso* d) { d->bCancel->click(); });
    v.bSave->trigger();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), antes);
    ini.close();
    EXPECT_TRUE(v.bEdit->isChecked());

    // Access granted (the embedded engine takes any password): saved, reloaded, edit mode off.
    AlAbrirse<TfAcceso>([](TfAcceso* d) {
        d->vPass->setText(QStringLiteral("x"));
        d->bOk->click();
    });
    {
        // Two helpers work together here: the access dialog is answered by the handler set above,
        // and the confirmation box is closed by this object.
        const CajasCerradas cerradas;
        v.bSave->trigger();
        cajas = cerradas.textos;
    }
    EXPECT_EQ(cajas, QStringList{QStringLiteral("Se guardó la nueva configuración")});
    EXPECT_FALSE(v.bEdit->isChecked());
    EXPECT_FALSE(v.vHost->isEnabled());
    // The controls are loaded again after saving, so this is the stored host and not just what was
    // typed.
    EXPECT_EQ(v.vHost->text(), QStringLiteral("nuevo.host"));
    EXPECT_EQ(c.editados.ajustes.correo.host, QStringLiteral("nuevo.host"));
    EXPECT_EQ(v.cxGrid1->model()->rowCount(), 2);

    // Another start shows what was saved in the controls.
    ventana_ = creaVentana(false);
    // v and c refer to the window just replaced, so from here on the checks go through ventana_.
    ventana_->FormActivate();
    EXPECT_EQ(ventana_->vHost->text(), QStringLiteral("nuevo.host"));
    EXPECT_EQ(ventana_->vEmpresas->currentText(), QStringLiteral("DEMO"));
    EXPECT_FALSE(ventana_->vLista->currentText().isEmpty());
    EXPECT_EQ(ventana_->vRol->currentText(), QStringLiteral("Clave bascula"));
    EXPECT_EQ(ventana_->cxGrid1->model()->index(1, 0).data().toString(), QStringLiteral("127.0.0.2"));
}

TEST_F(TfMainTest, ProbarBasculasYCorreoNoGuardanNada)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    // One scale answers and the other port has nobody listening, which gives one result of each
    // kind.
    const Simulador escucha(carpeta_.ruta(QStringLiteral("bascula.txt")));
    const int cerrado = puertoLibre();
    std::vector<FilaBascula>& filas = v.orquestador().pagina().editados.basculas;
    filas.resize(2);
    filas[0].IpAddress = QStringLiteral("127.0.0.1");
    // The simulator's address is "host:port"; section 1 after the colon is the port.
    filas[0].RxPort = escucha.direccion().section(u':', 1).toInt();
    filas[1].IpAddress = QStringLiteral("127.0.0.1");
    filas[1].RxPort = cerrado;
    v.cxGrid1->modelo().recarga();
    v.bProbarBasculas->click();
    const QAbstractItemModel& m = *v.cxGrid1->model();
    // The reach of each scale is data of the model under its own role, and the reason for a
    // failure is in the tooltip of the same cell.
    EXPECT_EQ(m.index(0, 0).data(ModeloBasculas::kRolAlcance), QVariant(true));
    EXPECT_EQ(m.index(1, 0).data(ModeloBasculas::kRolAlcance), QVariant(false));
    EXPECT_TRUE(m.index(1, 0).data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("La báscula no respondió")));
    EXPECT_EQ(v.lbMensaje->textoCompleto(), QStringLiteral("Respondieron 1 de 2 básculas."));

    // The mail settings as typed, to a port where nothing listens: the outcome in words.
    v.vHost->setText(QStringLiteral("127.0.0.2"));
    // The closed port is used again for the mail test, so one number serves to look for leaks of
    // either test in the database.
    v.vPuerto->setText(QString::number(cerrado));
    v.bProbarCorreo->click();
    EXPECT_TRUE(v.lbPruebaCorreo->text().startsWith(QStringLiteral("No se pudo conectar con el servidor de correo")))
        << v.lbPruebaCorreo->text().toStdString();
    // Nothing of it reached the stored settings.
    EXPECT_EQ(ValorDe(empresa_, QStringLiteral("SELECT r.VALOR FROM DVQ_REGISTRO r JOIN DVQ_REGISTRO p ON "
                                               "p.REGISTRO_ID = r.PADRE_ID WHERE p.NOMBRE = 'Zelvanto' AND r.NOMBRE = "
                                               "'Host'")),
              QStringLiteral("127.0.0.1"));
    // The unsaved row with the closed port must not be in the table of scales.
    EXPECT_EQ(ValorDe(empresa_,
                      QStringLiteral("SELECT COUNT(*) FROM DVQ_BASCULAS WHERE RX_PORT = ") + QString::number(cerrado)),
              QStringLiteral("0"));
}

TEST_F(TfMainTest, CadaComprobacionDeGuardarLlevaASuPaginaYSuControl)
{
    // Each case spoils one thing in an otherwise good configuration and names the message, the
    // page and the control where the user must end up.
    struct Caso {
        const char* nombre;
        std::function<void(TfMain&)> cambia;
        QString mensaje;
        int pagina;
        std::function<QWidget*(TfMain&)> foco;
    };
    // For checks about the grid of scales: no control is compared, just the page.
    const auto ninguno = [](TfMain&) { return static_cast<QWidget*>(nullptr); };
    const std::vector<Caso> casos = {
        {"sin empresa", [](TfMain& v) { v.vEmpresas->setEditText(QString()); },
         QStringLiteral("Debe configurar una empresa para la conexión."), 3, [](TfMain& v) { return v.vEmpresas; }},
        {"sin lista", [](TfMain& v) { v.vLista->setCurrentIndex(-1); },
         QStringLiteral("Debe configurar un precio de lista para los artículos."), 3,
         [](TfMain& v) { return v.vLista; }},
        {"sin básculas",
         [](TfMain& v) {
             // The rows are edited in the state and the model is then reloaded, so that the grid
             // and the data agree when the save runs.
             v.orquestador().pagina().editados.basculas.clear();
             v.cxGrid1->modelo().recarga();
         },
         QStringLiteral("Ingrese una o mas básculas."), 1, ninguno},
        {"una báscula sin puerto",
         [](TfMain& v) {
             v.orquestador().pagina().editados.basculas[0].RxPort.reset();
             v.cxGrid1->modelo().recarga();
         },
         QStringLiteral("Debe ingresar una direccion IP y un puerto para la báscula"), 1, ninguno},
        {"clasificadores sin caducidad general",
         [](TfMain& v) {
             v.chkclass->setChecked(true);
             // setChecked does not emit clicked, nor does clear emit textEdited, and the page
             // state follows those signals. They are emitted by hand so that the save sees the
             // change.
             Q_EMIT v.chkclass->clicked(true);
             v.EdtFechaCad->clear();
             Q_EMIT v.EdtFechaCad->textEdited(QString());
         },
         QStringLiteral("En caso de usar clasificadores se debe especificar una fecha de caducidad general."), 2,
         [](TfMain& v) { return v.EdtFechaCad; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new window per case loads the stored configuration again, so what one case spoiled
        // does not reach the next. No case gets to save anything.
        ventana_ = creaVentana(false);
        TfMain& v = *ventana_;
        v.show();
        v.FormActivate();
        v.traeAlFrente();
        v.Pages->setCurrentIndex(2);
        v.bEdit->trigger();
        caso.cambia(v);
        QStringList cajas;
        {
            const CajasCerradas cerradas;
            v.bSave->trigger();
            cajas = cerradas.textos;
        }
        EXPECT_EQ(cajas, QStringList{caso.mensaje});
        EXPECT_EQ(v.Pages->currentIndex(), caso.pagina);
        EXPECT_TRUE(v.bEdit->isChecked());
        // A null means that the case expects no particular control.
        if (QWidget* foco = caso.foco(v)) {
            EXPECT_EQ(v.focusWidget(), foco);
        }
    }
}

// What a clerk reads stays whole: a long word in the status bar ends with "…" beside the listener's
// state, never over it, and shows whole as a tooltip; the edit-mode button says what it does; the
// scale grid's columns fill its width.
TEST_F(TfMainTest, LoQueSeLeeEnLaVentanaSeLeeEntero)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    v.traeAlFrente();
    v.Pages->setCurrentIndex(1);
    // Fixed by hand so that the space left for the message does not depend on what the listener is
    // doing.
    v.lbEscucha->setText(QStringLiteral("Escuchando cambios de precio"));
    const QString motivo = QStringLiteral(
        "La dirección \"192.168.1.300\" no es válida: escriba una dirección IPv4 (cuatro números de 0 a 255 "
        "separados por puntos) o un nombre de equipo");
    // Sends the refusal as the grid does when it rejects an address, without typing one.
    Q_EMIT v.cxGrid1->rechazado(motivo);
    QApplication::processEvents();
    EXPECT_EQ(v.lbMensaje->textoCompleto(), motivo);
    EXPECT_EQ(v.lbMensaje->toolTip(), motivo);
    EXPECT_TRUE(v.lbMensaje->text().endsWith(u'…')) << v.lbMensaje->text().toStdString();
    // The shortened text has to fit the label's own width; ending with "…" would not be enough if
    // it were still cut off.
    EXPECT_LE(v.lbMensaje->fontMetrics().horizontalAdvance(v.lbMensaje->text()), v.lbMensaje->contentsRect().width());
    EXPECT_LT(v.lbMensaje->geometry().right(), v.lbEscucha->geometry().left());
    EXPECT_EQ(v.lbEscucha->text(), QStringLiteral("Escuchando cambios de precio"));

    EXPECT_EQ(v.bEdit->toolTip(), QStringLiteral("Modo de edición: desbloquea la configuración"));
    // The tool bar makes the button for the action, so the button's look has to be asked of that
    // widget and not of the action.
    auto* boton = qobject_cast<QToolButton*>(v.findChild<QToolBar*>()->widgetForAction(v.bEdit));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The grid's columns fill it, each header whole.
    const RejillaBasculas& g = *v.cxGrid1;
    int ancho = 0;
    for (int c = 0; c < g.model()->columnCount(); ++c) {
        ancho += g.columnWidth(c);
        const QString titulo = g.model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(g.horizontalHeader()->fontMetrics().horizontalAdvance(titulo), g.columnWidth(c)) << c;
    }
    // Equal widths mean neither an empty strip at the right nor a column out of view.
    EXPECT_EQ(ancho, g.viewport()->width());
    EXPECT_GT(g.columnWidth(ModeloBasculas::kIp), g.columnWidth(ModeloBasculas::kPuerto));
}

TEST_F(TfMainTest, LasBasculasDicenComoLesFueYElHistorialGuardaCadaCiclo)
{
    TfMain& v = *ventana_;
    // Showing the scales' state and the history reads; only what the program does writes.
    EXPECT_FALSE(QFile::exists(kArchivoEstado)) << "building the window made the tool's store";
    v.show();
    v.FormActivate();
    const QAbstractItemModel& m = *v.cxGrid1->model();
    EXPECT_EQ(m.index(0, ModeloBasculas::kEstado).data().toString(), QStringLiteral("sin envíos"));
    // Health has three states: true, false, and no value at all for a scale that nothing was sent
    // to yet.
    EXPECT_FALSE(m.index(0, ModeloBasculas::kEstado).data(ModeloBasculas::kRolSalud).isValid());
    EXPECT_EQ(v.pHistorial->tabla()->rowCount(), 0);

    const auto envia = [&] {
        // The spy is made before the click so the signal cannot be missed, and anew in each call
        // so the count starts at zero. A failed assertion here leaves the lambda, not the test.
        QSignalSpy fin(&v.orquestador(), &Orquestador::cicloTerminado);
        v.bEnviarPrecios->click();
        ASSERT_TRUE(fin.wait(20000));
    };
    envia();
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (int fila = 0; fila < 2; ++fila) {
        EXPECT_EQ(m.index(fila, ModeloBasculas::kEstado).data().toString(), QStringLiteral("al día"));
        EXPECT_EQ(m.index(fila, ModeloBasculas::kEstado).data(ModeloBasculas::kRolSalud), QVariant(true));
        EXPECT_TRUE(m.index(fila, ModeloBasculas::kUltimoEnvio).data().toString().startsWith(hoy));
    }

    // The second scale stops taking the prices: its state and the error, its last good send kept.
    const QString ultimoBueno = m.index(1, ModeloBasculas::kUltimoEnvio).data().toString();
    // The library answers with the address of each scale that failed, one per line; from here the
    // second one fails and the first does not.
    bascula_->resultado = "127.0.0.2:4002\r\n";
    {
        const CajasCerradas cerradas;
        // The failure opens a box, which is why this send runs while cerradas is alive.
        envia();
    }
    EXPECT_EQ(m.index(0, ModeloBasculas::kEstado).data(ModeloBasculas::kRolSalud), QVariant(true));
    EXPECT_EQ(m.index(1, ModeloBasculas::kEstado).data(ModeloBasculas::kRolSalud), QVariant(false));
    EXPECT_EQ(m.index(1, ModeloBasculas::kEstado).data().toString(), QStringLiteral("sin recibir los precios"));
    EXPECT_TRUE(m.index(1, ModeloBasculas::kEstado)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("1 intento.\nÚltimo error: 127.0.0.2:4002")))
        << m.index(1, ModeloBasculas::kEstado).data(Qt::ToolTipRole).toString().toStdString();
    // A failed send changes the state but not this column, which keeps the time of the last good
    // one.
    EXPECT_EQ(m.index(1, ModeloBasculas::kUltimoEnvio).data().toString(), ultimoBueno);
    // How a scale did is not typed in.
    EXPECT_FALSE(m.flags(m.index(1, ModeloBasculas::kEstado)) & Qt::ItemIsEditable);

    // Both cycles on the "Historial" tab, the newest first, and in the chart's last day.
    const QTableWidget& t = *v.pHistorial->tabla();
    // Row 0 is the second cycle, with one scale of two reached; row 1 is the first, which ended
    // well.
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.item(0, 1)->text(), QStringLiteral("botón Enviar precios"));
    EXPECT_EQ(t.item(0, 5)->text(), QStringLiteral("error de básculas"));
    EXPECT_EQ(t.item(0, 6)->text(), QStringLiteral("1 de 2"));
    EXPECT_EQ(t.item(1, 5)->text(), QStringLiteral("terminado"));
    const auto series = v.pHistorial->grafica()->chart()->series();
    ASSERT_EQ(series.size(), 2);
    const auto* barras = qobject_cast<QStackedBarSeries*>(series[0]);
    ASSERT_NE(barras, nullptr);
    // The last position of each bar set is today. One good cycle and one with failures put a 1 in
    // each set.
    EXPECT_EQ(barras->barSets()[0]->at(PaginaHistorial::kDiasGrafica - 1), 1.0);  // without failures
    EXPECT_EQ(barras->barSets()[1]->at(PaginaHistorial::kDiasGrafica - 1), 1.0);  // with
}

TEST_F(TfMainTest, UnAvisoDeFallaNoDetieneLosCiclosQueSiguenYNoSeApila)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    const auto envia = [&] {
        QSignalSpy fin(&v.orquestador(), &Orquestador::cicloTerminado);
        v.bEnviarPrecios->click();
        ASSERT_TRUE(fin.wait(20000));
    };
    // Counts the visible boxes that name the failing scale, so that boxes about anything else do
    // not disturb the result.
    const auto avisos = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            n +=
                caja != nullptr && caja->isVisible() && caja->text().contains(QStringLiteral("127.0.0.2:4002")) ? 1 : 0;
        }
        return n;
    };
    // A scale fails: said in a box that holds nothing; the next cycles run while it shows, and it
    // stays one box.
    bascula_->resultado = "127.0.0.2:4002\r\n";
    // No CajasCerradas here: the box has to stay open during the sends that follow.
    envia();
    EXPECT_EQ(avisos(), 1);
    // With no modal widget active, the window keeps accepting clicks while the box is in view.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const int llamadas = bascula_->llamadas;
    envia();
    envia();
    // Both later sends reached the library, so neither was held back by the open box.
    EXPECT_EQ(bascula_->llamadas, llamadas + 2);
    EXPECT_EQ(avisos(), 1);
}

TEST_F(TfMainTest, VistaPreviaMuestraElProximoEnvioSinEnviarNada)
{
    TfMain& v = *ventana_;
    v.show();
    v.FormActivate();
    // The click returns with the dialog still open, so it can be found by its object name and
    // read.
    v.bVistaPrevia->click();
    auto* dialogo = v.findChild<QDialog*>(QStringLiteral("VistaPrevia"));
    ASSERT_NE(dialogo, nullptr);
    const QString texto = dialogo->findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Vista previa del próximo envío (no se envió nada a las básculas):")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\nRechazados:\n"))) << texto.toStdString();
    EXPECT_EQ(bascula_->llamadas, 0);
    // The library's results file may exist as long as it is empty; content in it would mean that
    // something was sent.
    EXPECT_FALSE(QFile::exists(QStringLiteral("dibalscopResults.Txt")) &&
                 QFile(QStringLiteral("dibalscopResults.Txt")).size() > 0);
    dialogo->reject();
}
