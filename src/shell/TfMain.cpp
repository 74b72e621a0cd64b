#include "shell/TfMain.h"

#include "dispatch/BibliotecaBascula.h"
#include "platform/Version.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace zelvanto {

namespace {

constexpr int kMaximoCredencial = 31;

QLineEdit* soloCifras(QLineEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QLineEdit* enmascarado(QLineEdit* e)
{
    e->setEchoMode(QLineEdit::Password);
    return e;
}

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
      bascula_(std::move(entorno.bascula))
{
    orquestador_ = std::make_unique<Orquestador>(
        Orquestador::Partes{*this, *this, *this, bitacora_, *bascula_, entorno.rutas, entorno.formatos,
                            std::move(entorno.clave), entorno.passwordPorOmision},
        this);
    setWindowTitle(QStringLiteral("Zelvanto  v") + VersionPrograma());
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
    resize(554, 450);
    setMinimumSize(530, 450);
    SetButtons2();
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
    for (QAction* a : {bSave, bEdit, bUpdate}) {
        a->setEnabled(false);
    }
    connect(bEdit, &QAction::toggled, this, [this] { SetButtons2(); });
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
    cxGrid1 = new QTableView;
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    chkVentana = new QCheckBox(QStringLiteral("Mostrar ventana de envios"));
    chkVentana->setChecked(true);
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(cxGrid1);
    capa->addWidget(chkVentana);
    return pagina;
}

QWidget* TfMain::creaCorreo()
{
    auto* pagina = new QWidget;
    vCorreoRem = new QLineEdit;
    vCorreoRem->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\w\\-.]+@[\\w\\-]+(\\.[\\w\\-]+)+")), vCorreoRem));
    edPass = enmascarado(new QLineEdit);
    vHost = new QLineEdit;
    vPuerto = soloCifras(new QLineEdit);
    vDestino = new QLineEdit;
    auto* capa = new QFormLayout(pagina);
    capa->addRow(QStringLiteral(" E-Mail del remitente:"), vCorreoRem);
    capa->addRow(QStringLiteral("Pass:"), edPass);
    capa->addRow(QStringLiteral("Host:"), vHost);
    capa->addRow(QStringLiteral("Puerto:"), vPuerto);
    capa->addRow(QStringLiteral("E-Mail que recibe:"), vDestino);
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
    vPass = enmascarado(new QLineEdit);
    vPass->setMaxLength(kMaximoCredencial);
    vPass->setReadOnly(true);
    bConecta = new QPushButton(QStringLiteral("&Conectar"));
    vEmpresas = new QComboBox;
    bUsuario = new QPushButton(QStringLiteral("Crear usuario"));
    vLista = new QComboBox;
    vRol = new QComboBox;
    EdtFechaCad = soloCifras(new QLineEdit);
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

void TfMain::Mostrar()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TfMain::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

void TfMain::FormActivate()
{
    if (PrimeraVez) {
        PrimeraVez = false;
        try {
            const CursorEspera cursor(*this);
            orquestador_->cargaConfiguracion();
        } catch (const std::exception& e) {
            MuestraError(*this, e);
        }
        muestraConfiguracion();
    }
    SetButtons2();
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
    return kAceptar;
}

void TfMain::agrega(const QString& linea)
{
    mLog->appendPlainText(linea);
}

void TfMain::limpia()
{
    mLog->clear();
}

void TfMain::abreInstalador()
{
    Mensaje(QStringLiteral("El esquema de la empresa se instala desde el escritorio (Actualizar)."), kAvisoDelSistema,
            Icono::Informacion);
}

void TfMain::cursorEspera(bool espera)
{
    if (espera) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TfMain::minimiza()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

}  // namespace zelvanto
