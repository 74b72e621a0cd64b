#include "shell/TfMain.h"

#include "dialogs/Controles.h"
#include "dialogs/Ilustraciones.h"
#include "dialogs/TfAcceso.h"
#include "dialogs/TfDBScript.h"
#include "dialogs/TfPresentacion.h"
#include "dialogs/TfUsuario.h"
#include "dispatch/BibliotecaBascula.h"
#include "platform/PruebaTcp.h"
#include "platform/Version.h"
#include "shell/RejillaBasculas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QThread>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace zelvanto {

namespace {

constexpr int kMaximoCredencial = 31;
constexpr int kIntervaloMinMs = 100;
const QString kAccesoConfiguracion = QStringLiteral("Acceso a la configuración");

constexpr int kMensajeRechazoMs = 8000;
constexpr int kPlazoPruebaMs = 3000;

void ponLista(QComboBox* combo, const QStringList& elementos, int indice)
{
    combo->clear();
    combo->addItems(elementos);
    combo->setCurrentIndex(indice);
}

}  // namespace

TfMain::TfMain(Entorno entorno, QWidget* padre)
    : QMainWindow(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint),
      bitacora_(entorno.rutas, entorno.formatos, CodigoAnsi::delSistema()),
      despliegue_(std::move(entorno.despliegue)),
      bascula_(std::move(entorno.bascula)),
      hayBandeja_(entorno.hayBandeja ? std::move(entorno.hayBandeja) : &QSystemTrayIcon::isSystemTrayAvailable)
{
    Orquestador::Partes partes{*this,
                               *this,
                               *this,
                               bitacora_,
                               *bascula_,
                               entorno.rutas,
                               entorno.formatos,
                               std::move(entorno.clave),
                               despliegue_.passwordPorOmision()};
    partes.espera = this;
    orquestador_ = std::make_unique<Orquestador>(std::move(partes), this);
    setWindowTitle(QStringLiteral("Zelvanto  v") + VersionPrograma());
    setWindowIcon(IconoAplicacion());
    setFont(QFont(QStringLiteral("Tahoma")));
    creaBarra();
    Pages = new QTabWidget(this);
    Pages->addTab(creaEnvios(), QStringLiteral("&Envios"));
    Pages->addTab(creaBasculas(), QStringLiteral("Básculas"));
    Pages->addTab(creaCorreo(), QStringLiteral("Correo"));
    Pages->addTab(creaConfiguracion(), QStringLiteral("Configuración"));
    Pages->setCurrentIndex(0);
    setCentralWidget(Pages);
    // Only a change the user makes: the first tab above is selected before this.
    connect(Pages, &QTabWidget::currentChanged, this, &TfMain::PagesChange);
    enlazaControles();
    creaEstado();
    creaBandeja();
    resize(554, 450);
    setMinimumSize(530, 450);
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

void TfMain::creaBarra()
{
    QToolBar* barra = addToolBar(QStringLiteral("Barra"));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->toggleViewAction()->setEnabled(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setContextMenuPolicy(Qt::NoContextMenu);
    bSave = barra->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Guardar"));
    bSave->setToolTip(QStringLiteral("Guardar la configuración"));
    bEdit = barra->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
    bEdit->setCheckable(true);
    bEdit->setToolTip(QString());
    bUpdate = barra->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Actualizar"));
    bUpdate->setToolTip(QStringLiteral("Actualizar"));
    barra->addSeparator();
    dxBarButton3 =
        barra->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("&Acerca de..."));
    dxBarButton3->setToolTip(QStringLiteral("Acerca de"));
    // A tool button drops a trailing "..." from the caption unless it is given as is.
    dxBarButton3->setIconText(dxBarButton3->text());
    for (QAction* a : {bSave, bEdit, bUpdate}) {
        a->setEnabled(false);
    }
    connect(bEdit, &QAction::toggled, this, [this] { SetButtons2(); });
    connect(bSave, &QAction::triggered, this, &TfMain::bSaveClick);
    connect(bUpdate, &QAction::triggered, this, &TfMain::bUpdateClick);
    connect(dxBarButton3, &QAction::triggered, this, &TfMain::dxBarButton3Click);
}

void TfMain::enlazaControles()
{
    // What the user changes goes into the page state at once; the state comes back into the
    // controls only through muestraConfiguracion().
    Configuracion& c = orquestador_->configuracion();
    connect(vConexiones, &QComboBox::activated, this, [this, &c](int indice) {
        c.vConexionesIndice = indice;
        c.DoVerificaConexion();
        bConecta->setEnabled(bEdit->isChecked() && c.bConectaHabilitado);
    });
    connect(bConecta, &QPushButton::clicked, this, [this] {
        orquestador_->conectaServidor();
        muestraConfiguracion();
    });
    connect(vEmpresas, &QComboBox::textActivated, this, [this](const QString& texto) {
        const Arranque r = orquestador_->cambiaEmpresa(texto);
        muestraConfiguracion();
        if (r == Arranque::Termina) {
            QTimer::singleShot(0, this, &TfMain::termina);
        }
    });
    connect(vLista, &QComboBox::activated, this, [&c](int indice) { c.vListaIndice = indice; });
    connect(vRol, &QComboBox::activated, this, [&c](int indice) {
        if (indice >= 0 && static_cast<size_t>(indice) < c.mRoles.size()) {
            c.vRol = QString::number(c.mRoles[static_cast<size_t>(indice)].ID);
        }
    });
    const std::pair<QLineEdit*, QString*> textos[] = {{EdtFechaCad, &c.EdtFechaCad}, {vCorreoRem, &c.vCorreoRem},
                                                      {edPass, &c.edPass},           {vHost, &c.vHost},
                                                      {vPuerto, &c.vPuerto},         {vDestino, &c.vDestino}};
    for (const auto& campoYValor : textos) {
        QString* valor = campoYValor.second;
        connect(campoYValor.first, &QLineEdit::textEdited, this, [valor](const QString& texto) { *valor = texto; });
    }
    const std::pair<QCheckBox*, bool*> marcas[] = {
        {chkVentana, &c.chkVentana}, {chkclass, &c.chkclass}, {chkModificar, &c.chkModificar}};
    for (const auto& casillaYValor : marcas) {
        bool* valor = casillaYValor.second;
        connect(casillaYValor.first, &QCheckBox::clicked, this, [valor](bool marcada) { *valor = marcada; });
    }
}

void TfMain::creaEstado()
{
    lbEscucha = new QLabel;
    lbProgreso = new QLabel;
    pbProgreso = new QProgressBar;
    // A wait on a peer has no measure: the bar only shows that it goes on.
    pbProgreso->setRange(0, 0);
    pbProgreso->setMaximumWidth(120);
    statusBar()->addWidget(lbProgreso);
    statusBar()->addWidget(pbProgreso);
    statusBar()->addPermanentWidget(lbEscucha);
    lbProgreso->hide();
    pbProgreso->hide();
    statusBar()->setSizeGripEnabled(false);
    connect(&orquestador_->escucha(), &EscuchaPrecios::estadoCambiado, this,
            [this](bool escuchando, const QString& motivo) {
                lbEscucha->setText(escuchando ? QStringLiteral("Escuchando cambios de precio")
                                              : QStringLiteral("Sin escucha de cambios de precio: ") + motivo);
            });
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

QWidget* TfMain::creaEnvios()
{
    auto* pagina = new QWidget;
    auto* grupo = new QGroupBox(QStringLiteral("Log"));
    mLog = new QPlainTextEdit;
    mLog->setReadOnly(true);
    auto* dentro = new QVBoxLayout(grupo);
    dentro->addWidget(mLog);
    bEnviarPrecios = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Enviar precios"));
    connect(bEnviarPrecios, &QPushButton::clicked, this, [this] { orquestador_->bEnviarPreciosClick(); });
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(grupo);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(bEnviarPrecios);
    capa->addLayout(fila);
    return pagina;
}

QWidget* TfMain::creaBasculas()
{
    auto* pagina = new QWidget;
    modeloBasculas_ = new ModeloBasculas(orquestador_->configuracion().mBasculas, this);
    cxGrid1 = new RejillaBasculas(*modeloBasculas_);
    // A value that cannot reach a scale is refused where it is typed, and the reason shown there.
    connect(cxGrid1, &RejillaBasculas::rechazado, this, [this](const QString& motivo) {
        statusBar()->showMessage(motivo, kMensajeRechazoMs);
        QToolTip::showText(cxGrid1->mapToGlobal(cxGrid1->visualRect(cxGrid1->currentIndex()).bottomLeft()), motivo,
                           cxGrid1);
    });
    chkVentana = new QCheckBox(QStringLiteral("Mostrar ventana de envios"));
    chkVentana->setChecked(true);
    bProbarBasculas = new QPushButton(QStringLiteral("Probar básculas"));
    bProbarBasculas->setToolTip(QStringLiteral("Intenta conectar con cada báscula de la lista; no guarda nada"));
    connect(bProbarBasculas, &QPushButton::clicked, this, &TfMain::bProbarBasculasClick);
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(cxGrid1);
    auto* fila = new QHBoxLayout;
    fila->addWidget(chkVentana);
    fila->addStretch();
    fila->addWidget(bProbarBasculas);
    capa->addLayout(fila);
    return pagina;
}

QWidget* TfMain::creaCorreo()
{
    auto* pagina = new QWidget;
    vCorreoRem = new QLineEdit;
    vCorreoRem->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\w\\-.]+@[\\w\\-]+(\\.[\\w\\-]+)+")), vCorreoRem));
    edPass = Enmascarado(new QLineEdit);
    vHost = new QLineEdit;
    vPuerto = SoloCifras(new QLineEdit);
    vDestino = new QLineEdit;
    auto* capa = new QFormLayout(pagina);
    capa->addRow(QStringLiteral(" E-Mail del remitente:"), vCorreoRem);
    capa->addRow(QStringLiteral("Pass:"), edPass);
    capa->addRow(QStringLiteral("Host:"), vHost);
    capa->addRow(QStringLiteral("Puerto:"), vPuerto);
    capa->addRow(QStringLiteral("E-Mail que recibe:"), vDestino);
    bProbarCorreo = new QPushButton(QStringLiteral("Probar correo"));
    bProbarCorreo->setToolTip(QStringLiteral("Envía un correo de prueba con estos datos; no guarda nada"));
    connect(bProbarCorreo, &QPushButton::clicked, this, &TfMain::bProbarCorreoClick);
    lbPruebaCorreo = new QLabel;
    lbPruebaCorreo->setWordWrap(true);
    lbPruebaCorreo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* prueba = new QHBoxLayout;
    prueba->addWidget(bProbarCorreo);
    prueba->addStretch();
    capa->addRow(QString(), prueba);
    capa->addRow(QString(), lbPruebaCorreo);
    return pagina;
}

QWidget* TfMain::creaConfiguracion()
{
    auto* pagina = new QWidget;
    auto* grupo = new QGroupBox(QStringLiteral("Configuración"));
    vUsuario = new QLineEdit;
    vUsuario->setMaxLength(kMaximoCredencial);
    vUsuario->setReadOnly(true);
    vConexiones = new QComboBox;
    vPass = Enmascarado(new QLineEdit);
    vPass->setMaxLength(kMaximoCredencial);
    vPass->setReadOnly(true);
    bConecta = new QPushButton(QStringLiteral("&Conectar"));
    vEmpresas = new QComboBox;
    // A company may also be typed by its short name.
    vEmpresas->setEditable(true);
    vEmpresas->setInsertPolicy(QComboBox::NoInsert);
    bUsuario = new QPushButton(QStringLiteral("Crear usuario"));
    connect(bUsuario, &QPushButton::clicked, this, &TfMain::bUsuarioClick);
    vLista = new QComboBox;
    vRol = new QComboBox;
    EdtFechaCad = SoloCifras(new QLineEdit);
    chkclass = new QCheckBox(QStringLiteral("Usar clasificadores"));
    chkModificar = new QCheckBox(QStringLiteral("Borrar y reinsertar artículos."));

    auto* capa = new QFormLayout(grupo);
    auto* usuario = new QHBoxLayout;
    usuario->addWidget(vUsuario);
    usuario->addWidget(bUsuario);
    capa->addRow(QStringLiteral("Usuario:"), usuario);
    capa->addRow(QStringLiteral("Conexión:"), vConexiones);
    auto* pass = new QHBoxLayout;
    pass->addWidget(vPass);
    pass->addWidget(bConecta);
    capa->addRow(QStringLiteral("Contraseña:"), pass);
    capa->addRow(QStringLiteral("Empresa:"), vEmpresas);
    capa->addRow(QStringLiteral("Lista de precio:"), vLista);
    capa->addRow(QStringLiteral("Rol clave:"), vRol);
    capa->addRow(QStringLiteral("Dias caducidad:"), EdtFechaCad);
    capa->addRow(chkclass);
    capa->addRow(chkModificar);
    auto* exterior = new QVBoxLayout(pagina);
    exterior->addWidget(grupo);
    exterior->addStretch();
    return pagina;
}

std::vector<QWidget*> TfMain::controlesDeEdicion() const
{
    return {cxGrid1, vCorreoRem, vPass,   bConecta, vEmpresas, vLista,   vRol,        chkVentana,  chkclass,
            edPass,  vHost,      vPuerto, vDestino, vUsuario,  bUsuario, vConexiones, EdtFechaCad, chkModificar};
}

void TfMain::Activa(bool Value)
{
    for (QWidget* w : controlesDeEdicion()) {
        w->setEnabled(Value);
    }
}

void TfMain::SetButtons2()
{
    Activa(bEdit->isChecked());
}

void TfMain::PagesChange(int indice)
{
    const bool configuracion = indice != 0;
    for (QAction* a : {bSave, bUpdate, bEdit}) {
        a->setEnabled(configuracion);
    }
}

void TfMain::muestraConfiguracion()
{
    const Configuracion& c = orquestador_->configuracion();
    vUsuario->setText(c.conexiones.credenciales.usuario.toUpper());
    vPass->setText(c.conexiones.credenciales.password);
    QStringList conexiones;
    for (const EntradaConexion& e : c.vConexiones) {
        conexiones.append(e.nombre);
    }
    ponLista(vConexiones, conexiones, c.vConexionesIndice);
    ponLista(vEmpresas, c.vEmpresas, c.vEmpresasIndice);
    ponLista(vLista, c.vLista, c.vListaIndice);
    QStringList roles;
    int rol = -1;
    for (const RolClave& r : c.mRoles) {
        // The setting holds the role's id; the list shows names.
        if (QString::number(r.ID) == c.vRol) {
            rol = static_cast<int>(roles.size());
        }
        roles.append(r.Nombre);
    }
    ponLista(vRol, roles, rol);
    EdtFechaCad->setText(c.EdtFechaCad);
    chkVentana->setChecked(c.chkVentana);
    chkclass->setChecked(c.chkclass);
    chkModificar->setChecked(c.chkModificar);
    vCorreoRem->setText(c.vCorreoRem);
    edPass->setText(c.edPass);
    vHost->setText(c.vHost);
    vPuerto->setText(c.vPuerto);
    vDestino->setText(c.vDestino);
    bUpdate->setEnabled(c.bUpdateHabilitado);
}

void TfMain::muestraBasculas()
{
    modeloBasculas_->recarga();
}

void TfMain::bProbarCorreoClick()
{
    lbPruebaCorreo->clear();
    const QString resultado =
        PruebaCorreo(vCorreoRem->text(), edPass->text(), vHost->text(), vPuerto->text(), vDestino->text(), *this);
    lbPruebaCorreo->setText(resultado);
}

void TfMain::bProbarBasculasClick()
{
    cxGrid1->publicaFila();
    std::vector<DestinoTcp> destinos;
    for (const FilaBascula& f : orquestador_->configuracion().mBasculas) {
        destinos.push_back({f.IpAddress, static_cast<int>(f.RxPort.value_or(0))});
    }
    std::vector<QString> motivos;
    espera(QStringLiteral("Probando básculas."), [&] { motivos = PruebaConexionesTcp(destinos, kPlazoPruebaMs); });
    modeloBasculas_->marcaAlcance(motivos);
    const auto respondieron =
        std::count_if(motivos.cbegin(), motivos.cend(), [](const QString& m) { return m.isEmpty(); });
    statusBar()->showMessage(QStringLiteral("Respondieron %1 de %2 básculas.").arg(respondieron).arg(motivos.size()),
                             kMensajeRechazoMs);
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
    Conexion& empresa = orquestador_->configuracion().conexiones.LocalDB;
    if (empresa.abierta() && !PideAcceso(empresa, kAccesoConfiguracion)) {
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

void TfMain::FormActivate()
{
    // A dialog this activation opens activates the window again when it closes.
    if (activando_) {
        return;
    }
    activando_ = true;
    const bool trasCaja = std::exchange(trasCaja_, false);
    if (PrimeraVez) {
        PrimeraVez = false;
        Arranque arranque = Arranque::SinConfigurar;
        try {
            const CursorEspera cursor(*this);
            arranque = orquestador_->cargaConfiguracion();
        } catch (const std::exception& e) {
            MuestraError(*this, e);
        }
        muestraConfiguracion();
        if (arranque == Arranque::Lista) {
            tMin_.start();
        } else if (arranque == Arranque::Termina) {
            activando_ = false;
            QTimer::singleShot(0, this, &TfMain::termina);
            return;
        }
    }
    // Coming back from a box this very step showed, doing it again would only show it again; and
    // a running cycle keeps its connection to itself.
    const bool conEmpresa = orquestador_->configuracion().conexiones.LocalDB.abierta();
    bool leida = true;
    if (conEmpresa && !trasCaja && !orquestador_->ciclo().enCiclo()) {
        orquestador_->ActivaEventos();
        leida = leeBasculas();
    }
    // A scale table that could not be read ends the activation there.
    if (leida) {
        SetButtons2();
    }
    activando_ = false;
}

bool TfMain::leeBasculas()
{
    // Unsaved edits of the list are not overwritten.
    if (bEdit->isChecked()) {
        return true;
    }
    try {
        orquestador_->configuracion().CargaBasculas();
        ultimoErrorBasculas_.clear();
        muestraBasculas();
        return true;
    } catch (const std::exception& e) {
        // Shown once: every activation would otherwise repeat the same box.
        const QString texto = TextoDeError(e);
        if (texto != ultimoErrorBasculas_) {
            ultimoErrorBasculas_ = texto;
            Mensaje(texto, kError, Icono::Error);
        }
    }
    return false;
}

void TfMain::bSaveClick()
{
    cxGrid1->publicaFila();
    const FinGuardar fin = orquestador_->bSaveClick({vEmpresas->currentText(), vLista->currentText()}, *this);
    if (fin.arranque == Arranque::Termina) {
        QTimer::singleShot(0, this, &TfMain::termina);
        return;
    }
    if (fin.apagaEdicion) {
        muestraConfiguracion();
        bEdit->setChecked(false);
        SetButtons2();
        leeBasculas();
        return;
    }
    llevaA(fin.destino);
}

void TfMain::llevaA(const Destino& destino)
{
    // The pages in the order of the tabs.
    if (destino.pagina) {
        Pages->setCurrentIndex(static_cast<int>(*destino.pagina));
    }
    if (destino.edicion) {
        bEdit->setChecked(true);
        SetButtons2();
    }
    QWidget* foco = nullptr;
    switch (destino.foco) {
        case ControlPagina::vEmpresas:
            foco = vEmpresas;
            break;
        case ControlPagina::vLista:
            foco = vLista;
            break;
        case ControlPagina::vRol:
            foco = vRol;
            break;
        case ControlPagina::EdtFechaCad:
            foco = EdtFechaCad;
            break;
        case ControlPagina::Ninguno:
            break;
    }
    if (foco != nullptr && foco->isEnabled()) {
        foco->setFocus();
    }
}

void TfMain::bUpdateClick()
{
    Configuracion& c = orquestador_->configuracion();
    TfDBScript instalador(c.conexiones, c.registro, c.verificador, *this, this);
    instalador.exec();
}

void TfMain::dxBarButton3Click()
{
    TfPresentacion presentacion(despliegue_.sitioWeb(), this);
    presentacion.exec();
}

void TfMain::bUsuarioClick()
{
    Configuracion& c = orquestador_->configuracion();
    TfUsuario dialogo(despliegue_, this);
    if (const TConn* conexion = c.conexionSeleccionada()) {
        dialogo.ponServidor(conexion->Server);
    }
    dialogo.exec();
    const CreadorUsuario& creador = dialogo.creador();
    if (!creador.usuarioResultado().isEmpty()) {
        c.conexiones.credenciales = {creador.usuarioResultado(), creador.passwordResultado()};
        vUsuario->setText(creador.usuarioResultado());
        vPass->setText(creador.passwordResultado());
        c.DoVerificaConexion();
        bConecta->setEnabled(bEdit->isChecked() && c.bConectaHabilitado);
    }
}

int TfMain::Mensaje(const QString& texto, const QString& titulo, Icono icono)
{
    // Boxes reset the cursor and stay above every window of the program.
    QApplication::restoreOverrideCursor();
    QMessageBox caja(icono == Icono::Error         ? QMessageBox::Critical
                     : icono == Icono::Advertencia ? QMessageBox::Warning
                                                   : QMessageBox::Information,
                     titulo, QString(texto).replace(u'\r', u'\n'), QMessageBox::Ok, isVisible() ? this : nullptr);
    caja.setWindowModality(Qt::ApplicationModal);
    caja.exec();
    trasCaja_ = trasCaja_ || activando_;
    return kAceptar;
}

void TfMain::agrega(const QString& linea)
{
    mLog->appendPlainText(linea);
    // The newest line in view, painted at once: a cycle's lines come while it runs on this thread.
    mLog->moveCursor(QTextCursor::End);
    mLog->ensureCursorVisible();
    mLog->repaint();
}

void TfMain::limpia()
{
    mLog->clear();
}

void TfMain::abreInstalador()
{
    bUpdateClick();
}

void TfMain::cursorEspera(bool espera)
{
    PonCursorEspera(espera);
}

void TfMain::minimiza()
{
    // Straight to the minimised state, not through the notification area: hidden, it stays hidden.
    minimizandoPorCambio_ = true;
    setWindowState(windowState() | Qt::WindowMinimized);
    minimizandoPorCambio_ = false;
}

void TfMain::espera(const QString& que, const std::function<void()>& llamada)
{
    std::exception_ptr error;
    const std::unique_ptr<QThread> hilo(QThread::create([&] {
        try {
            llamada();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop bucle;
    connect(hilo.get(), &QThread::finished, &bucle, &QEventLoop::quit);
    lbProgreso->setText(que);
    lbProgreso->show();
    pbProgreso->show();
    // The window stays live, but the configuration cannot change under the cycle.
    const std::vector<QWidget*> bloqueados{Pages->widget(1), Pages->widget(2), Pages->widget(3),
                                           findChild<QToolBar*>()};
    for (QWidget* w : bloqueados) {
        w->setEnabled(false);
    }
    hilo->start();
    // Returns at once when the program is ending; the call is then waited for plainly.
    bucle.exec();
    hilo->wait();
    for (QWidget* w : bloqueados) {
        w->setEnabled(true);
    }
    lbProgreso->hide();
    pbProgreso->hide();
    if (error) {
        std::rethrow_exception(error);
    }
}

bool TfMain::PideAcceso(Conexion& conexion, const QString& titulo)
{
    return TfAcceso::PideAcceso(orquestador_->configuracion().conexiones, conexion, titulo,
                                isVisible() ? this : nullptr);
}

}  // namespace zelvanto
