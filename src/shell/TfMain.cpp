#include "shell/TfMain.h"

#include "config/ModeloBasculas.h"
#include "dialogs/Controles.h"
#include "dialogs/Ilustraciones.h"
#include "dialogs/TfAcceso.h"
#include "dialogs/TfPresentacion.h"
#include "dispatch/BibliotecaBascula.h"
#include "platform/Version.h"
#include "shell/EtiquetaRecortada.h"
#include "shell/RejillaBasculas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QToolTip>

namespace zelvanto {

namespace {

constexpr int kIntervaloMinMs = 100;
const QString kAccesoConfiguracion = QStringLiteral("Acceso a la configuración");

}  // namespace

TfMain::TfMain(Entorno entorno, QWidget* padre)
    : QMainWindow(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint),
      equipo_(entorno.equipo),
      cajas_(*this, [this] { alMostrarCaja(); }),
      puertoVentana_(*this),
      bitacora_(equipo_.rutas, equipo_.formatos, equipo_.codigo),
      despliegue_(std::move(entorno.despliegue)),
      bascula_(std::move(entorno.bascula)),
      hayBandeja_(entorno.hayBandeja ? std::move(entorno.hayBandeja) : &QSystemTrayIcon::isSystemTrayAvailable)
{
    Orquestador::Partes partes{
        cajas_, log_, puertoVentana_, bitacora_, *bascula_, equipo_, despliegue_.passwordPorOmision()};
    partes.espera = &espera_;
    orquestador_ = std::make_unique<Orquestador>(std::move(partes), this);
    // The start-up log's line comes with the window painted as it stands.
    bitacora_.repinta = [this] { repaint(); };
    setWindowTitle(QStringLiteral("Zelvanto  v") + VersionPrograma());
    setWindowIcon(IconoAplicacion());
    setFont(QFont(QStringLiteral("Tahoma")));
    creaBarra();
    Pages = new QTabWidget(this);
    Pages->addTab(creaEnvios(), QStringLiteral("&Envios"));
    Pages->addTab(creaBasculas(), QStringLiteral("Básculas"));
    Pages->addTab(creaCorreo(), QStringLiteral("Correo"));
    Pages->addTab(creaConfiguracion(), QStringLiteral("Configuración"));
    Pages->addTab(creaHistorial(), QStringLiteral("Historial"));
    Pages->setCurrentIndex(0);
    setCentralWidget(Pages);
    // Only a change the user makes: the first tab above is selected before this.
    connect(Pages, &QTabWidget::currentChanged, this, &TfMain::PagesChange);
    enlazaControles();
    creaEstado();
    log_.ponMemo(mLog);
    // The window stays live during a wait, but the configuration cannot change under the cycle.
    espera_.ponControles(lbProgreso, pbProgreso,
                         {Pages->widget(1), Pages->widget(2), Pages->widget(3), findChild<QToolBar*>()});
    creaBandeja();
    connect(orquestador_.get(), &Orquestador::cicloTerminado, this, &TfMain::muestraEnvios);
    muestraEnvios();
    resize(554, 450);
    setMinimumSize(530, 450);
    // Centred on the screen at its first show; desktops without a window manager would put it in
    // a corner.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        move(pantalla->availableGeometry().center() - rect().center());
    }
    SetButtons2();
    tMin_.setInterval(kIntervaloMinMs);
    connect(&tMin_, &QTimer::timeout, this, [this] {
        OcultaEnBandeja();
        tMin_.stop();
    });
    if (entorno.presentacion) {
        TfPresentacion presentacion(despliegue_.sitioWeb());
        presentacion.exec();
    }
}

TfMain::~TfMain()
{
    // The orchestrator's timers and listener stop before the ports it holds go.
    orquestador_->detiene();
}

void TfMain::creaEstado()
{
    lbEscucha = new QLabel;
    // Its own room, marked off and clear of the window's edge: a passing word never runs into it.
    lbEscucha->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lbEscucha->setContentsMargins(4, 0, 4, 0);
    lbMensaje = new EtiquetaRecortada;
    lbProgreso = new QLabel;
    pbProgreso = new QProgressBar;
    // A wait on a peer has no measure: the bar only shows that it goes on.
    pbProgreso->setRange(0, 0);
    pbProgreso->setMaximumWidth(120);
    statusBar()->addWidget(lbProgreso);
    statusBar()->addWidget(pbProgreso);
    statusBar()->addWidget(lbMensaje, 1);
    statusBar()->addPermanentWidget(lbEscucha);
    tMensaje_.setSingleShot(true);
    connect(&tMensaje_, &QTimer::timeout, this, [this] { lbMensaje->ponTexto({}); });
    lbProgreso->hide();
    pbProgreso->hide();
    statusBar()->setSizeGripEnabled(false);
    connect(&orquestador_->escucha(), &EscuchaPrecios::estadoCambiado, this,
            [this](bool escuchando, const QString& motivo) {
                lbEscucha->setText(escuchando ? QStringLiteral("Escuchando cambios de precio")
                                              : QStringLiteral("Sin escucha de cambios de precio: ") + motivo);
            });
}

void TfMain::avisaEnEstado(const QString& texto)
{
    lbMensaje->ponTexto(texto);
    tMensaje_.start(kMensajeEstadoMs);
}

void TfMain::creaBandeja()
{
    menuBandeja_ = new QMenu(this);
    connect(menuBandeja_->addAction(QStringLiteral("Mostrar")), &QAction::triggered, this, &TfMain::Mostrar);
    connect(menuBandeja_->addAction(QStringLiteral("Salir")), &QAction::triggered, this, &TfMain::Salir1Click);
    bandeja_ = new QSystemTrayIcon(windowIcon(), this);
    bandeja_->setContextMenu(menuBandeja_);
    connect(bandeja_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason razon) {
        if (razon == QSystemTrayIcon::Trigger) {
            Mostrar();
        }
    });
}

void TfMain::Mostrar()
{
    bandeja_->hide();
    // Minimised by a price change while hidden: back on the taskbar, as it was left.
    if (isMinimized()) {
        showMinimized();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TfMain::traeAlFrente()
{
    bandeja_->hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfMain::OcultaEnBandeja()
{
    if (!hayBandeja_()) {
        // Hidden with no notification area, the window could never be brought back: the taskbar
        // keeps it.
        if (!isMinimized()) {
            showMinimized();
        }
        return;
    }
    bandeja_->show();
    hide();
}

void TfMain::Salir1Click()
{
    Conexion& empresa = orquestador_->sesion().conexiones.LocalDB;
    if (empresa.abierta() &&
        !AccesoEscritorio(*this, orquestador_->sesion().conexiones).PideAcceso(empresa, kAccesoConfiguracion)) {
        return;
    }
    termina();
}

void TfMain::termina()
{
    Cerrar = true;
    close();
    bandeja_->hide();
    QCoreApplication::quit();
}

void TfMain::closeEvent(QCloseEvent* evento)
{
    OcultaEnBandeja();
    if (Cerrar) {
        evento->accept();
    } else {
        evento->ignore();
    }
}

void TfMain::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    } else if (evento->type() == QEvent::WindowStateChange && isMinimized() && !minimizandoPorCambio_ &&
               hayBandeja_()) {
        // The user minimised it: the notification area instead, leaving the window unminimised
        // for when it comes back.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            OcultaEnBandeja();
        });
    }
}

void TfMain::alMostrarCaja()
{
    if (activacion_ == Activacion::EnCurso) {
        activacion_ = Activacion::EnCursoConCaja;
    }
}

void TfMain::FormActivate()
{
    if (activacion_ == Activacion::EnCurso || activacion_ == Activacion::EnCursoConCaja) {
        return;
    }
    const bool primera = activacion_ == Activacion::Primera;
    const bool trasCaja = activacion_ == Activacion::TrasCaja;
    activacion_ = Activacion::EnCurso;
    // However it ends, the next activation knows whether this one showed a box.
    const auto fin = [this] {
        activacion_ = activacion_ == Activacion::EnCursoConCaja ? Activacion::TrasCaja : Activacion::Lista;
    };
    if (primera) {
        Arranque arranque = Arranque::SinConfigurar;
        try {
            const CursorEspera cursor(puertoVentana_);
            arranque = orquestador_->cargaConfiguracion();
        } catch (const std::exception& e) {
            MuestraError(cajas_, e);
        }
        muestraConfiguracion();
        if (arranque == Arranque::Lista) {
            tMin_.start();
        } else if (arranque == Arranque::Termina) {
            fin();
            QTimer::singleShot(0, this, &TfMain::termina);
            return;
        }
    }
    // Coming back from a box this very step showed, doing it again would only show it again; and
    // a running cycle keeps its connection to itself.
    bool leida = true;
    if (orquestador_->sesion().abierta() && !trasCaja && !orquestador_->ciclo().enCiclo()) {
        orquestador_->activaEscucha();
        leida = leeBasculas();
    }
    // A scale table that could not be read ends the activation there.
    if (leida) {
        SetButtons2();
    }
    fin();
}

bool TfMain::leeBasculas()
{
    // Unsaved edits of the list are not overwritten.
    if (bEdit->isChecked()) {
        return true;
    }
    try {
        orquestador_->leeBasculas();
        ultimoErrorBasculas_.clear();
        muestraBasculas();
        return true;
    } catch (const std::exception& e) {
        // Shown once: every activation would otherwise repeat the same box.
        const QString texto = TextoDeError(e);
        if (texto != ultimoErrorBasculas_) {
            ultimoErrorBasculas_ = texto;
            cajas_.Mensaje(texto, kError, Icono::Error);
        }
    }
    return false;
}

void TfMain::minimiza()
{
    // Straight to the minimised state, not through the notification area: hidden, it stays hidden.
    minimizandoPorCambio_ = true;
    setWindowState(windowState() | Qt::WindowMinimized);
    minimizandoPorCambio_ = false;
}

}  // namespace zelvanto
