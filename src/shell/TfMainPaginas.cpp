// The main window's toolbar and tabs: their controls, input rules and edit mode, and how the page
// state shows in them and goes back into it.

#include "config/AjustesGuardados.h"
#include "config/ModeloBasculas.h"
#include "dialogs/Controles.h"
#include "estado/AlmacenLocal.h"
#include "estado/HistorialCiclos.h"
#include "estado/LecturaInstalacion.h"
#include "estado/TextosBasculas.h"
#include "platform/Rutas.h"
#include "shell/PaginaHistorial.h"
#include "shell/RejillaBasculas.h"
#include "shell/TfMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace zelvanto {

namespace {

// Bounds both login fields in creaConfiguracion(). The limit also cuts text set by code, so a
// longer user name or password would show only its first 31 characters.
constexpr int kMaximoCredencial = 31;

// Refills a combo from scratch and selects a row. These setters do not emit the activated signals
// that enlazaControles() listens to, so a refill is not taken for a choice by the user.
void ponLista(QComboBox* combo, const QStringList& elementos, int indice)
{
    combo->clear();
    combo->addItems(elementos);
    // Must come after the items are in: filling an empty combo selects the first row by itself,
    // and an index of -1 has to undo that to show no choice.
    combo->setCurrentIndex(indice);
}

}  // namespace

// "Conectar" needs two things at once: edit mode on, and the page state's own permission.
// habilitaConectar() is called with the session's login before the flag in the lists is read.
void TfMain::DoVerificaConexion()
{
    PaginaConfiguracion& p = orquestador_->pagina();
    p.habilitaConectar(orquestador_->sesion().conexiones.credenciales);
    bConecta->setEnabled(bEdit->isChecked() && p.listas.conectaHabilitado);
}

void TfMain::vConexionesChange(int indice)
{
    // Stored before the check, because DoVerificaConexion() works from the page state and does not
    // look at the combo.
    orquestador_->pagina().editados.conexion = indice;
    DoVerificaConexion();
}

void TfMain::bConectaClick()
{
    orquestador_->conectaServidor();
    // Redraws the whole page from the state whatever the outcome of the connection, as this method
    // gets no result to choose by.
    muestraConfiguracion();
}

// Takes the company as text, not as a row number. The page is redrawn before the result is looked
// at, so the controls follow the state even when the program is about to end.
void TfMain::vEmpresasChange(const QString& texto)
{
    const Arranque r = orquestador_->cambiaEmpresa(texto);
    muestraConfiguracion();
    if (r == Arranque::Termina) {
        // A zero timer runs termina() from the event loop, once this slot and the combo signal
        // that called it have returned, instead of in the middle of them.
        QTimer::singleShot(0, this, &TfMain::termina);
    }
}

void TfMain::creaBarra()
{
    QToolBar* barra = addToolBar(QStringLiteral("Barra"));
    barra->setMovable(false);
    barra->setFloatable(false);
    // The toolbar's own show/hide action is disabled so that it cannot be used to hide the bar.
    barra->toggleViewAction()->setEnabled(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Stops the main window's built-in context menu, which would otherwise offer its toolbars to
    // show or hide.
    setContextMenuPolicy(Qt::NoContextMenu);
    bSave = barra->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Guardar"));
    bSave->setToolTip(QStringLiteral("Guardar la configuración"));
    // Image only, as laid out; its name and hint say what it does.
    bEdit =
        barra->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Modo de edición"));
    bEdit->setCheckable(true);
    bEdit->setToolTip(QStringLiteral("Modo de edición: desbloquea la configuración"));
    // The style is set on this one button because the toolbar's own style, set above, puts text
    // beside the icon of the others.
    if (auto* boton = qobject_cast<QToolButton*>(barra->widgetForAction(bEdit))) {
        boton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    bUpdate = barra->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Actualizar"));
    bUpdate->setToolTip(QStringLiteral("Actualizar"));
    barra->addSeparator();
    dxBarButton3 =
        barra->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("&Acerca de..."));
    dxBarButton3->setToolTip(QStringLiteral("Acerca de"));
    // A tool button drops a trailing "..." from the caption unless it is given as is.
    dxBarButton3->setIconText(dxBarButton3->text());
    // These three start disabled and wait for PagesChange() to enable them by tab. The "Acerca de"
    // action is left out, so it can be used from the start.
    for (QAction* a : {bSave, bEdit, bUpdate}) {
        a->setEnabled(false);
    }
    // Connected to toggled, not triggered, so that a change made by code, such as setChecked() in
    // llevaA(), also locks or unlocks the controls.
    connect(bEdit, &QAction::toggled, this, [this] { SetButtons2(); });
    connect(bSave, &QAction::triggered, this, &TfMain::bSaveClick);
    connect(bUpdate, &QAction::triggered, this, &TfMain::bUpdateClick);
    connect(dxBarButton3, &QAction::triggered, this, &TfMain::dxBarButton3Click);
}

// Pairs each text field with a function that returns a reference to its value in the edited state.
// enlazaControles() writes through that reference and muestraConfiguracion() reads through it, so
// one row here serves both directions. The pointers are copied as they are at the call, so the
// pages must have been created first.
std::vector<TfMain::Enlace<QLineEdit, QString>> TfMain::enlacesTexto() const
{
    using E = PaginaConfiguracion::Editados;
    return {{EdtFechaCad, [](E& e) -> QString& { return e.ajustes.fechaCadGlobal; }},
            {vCorreoRem, [](E& e) -> QString& { return e.ajustes.correo.remitente; }},
            {edPass, [](E& e) -> QString& { return e.passwordCorreo; }},
            {vHost, [](E& e) -> QString& { return e.ajustes.correo.host; }},
            {vPuerto, [](E& e) -> QString& { return e.ajustes.correo.puerto; }},
            {vDestino, [](E& e) -> QString& { return e.ajustes.correo.destinos; }}};
}

// The same pairing as enlacesTexto(), for the check boxes. It does not matter which tab a box is
// on: chkVentana sits beside the scales grid, the others on the configuration page.
std::vector<TfMain::Enlace<QCheckBox, bool>> TfMain::enlacesMarca() const
{
    using E = PaginaConfiguracion::Editados;
    return {{chkVentana, [](E& e) -> bool& { return e.ajustes.mostrarVentana; }},
            {chkclass, [](E& e) -> bool& { return e.ajustes.usarClasificadores; }},
            {chkModificar, [](E& e) -> bool& { return e.ajustes.aplicar; }},
            {chkSoloCambios, [](E& e) -> bool& { return e.ajustes.soloCambios; }}};
}

// Call it after the pages are created, since it connects their controls, and only once, or each
// change would be handled twice. The lambdas keep references to the page state, so that object
// must stay in place as long as the controls can emit.
void TfMain::enlazaControles()
{
    // What the user changes goes into the page state at once; the state comes back into the
    // controls only through muestraConfiguracion().
    PaginaConfiguracion& p = orquestador_->pagina();
    PaginaConfiguracion::Editados& e = p.editados;
    connect(vConexiones, &QComboBox::activated, this, &TfMain::vConexionesChange);
    connect(bConecta, &QPushButton::clicked, this, &TfMain::bConectaClick);
    connect(vEmpresas, &QComboBox::textActivated, this, &TfMain::vEmpresasChange);
    connect(vLista, &QComboBox::activated, this, [&e](int indice) { e.lista = indice; });
    // Stores the role's id rather than its row, so the setting does not depend on the order of the
    // list. The roles are looked up at the moment of the choice, so a list reloaded later is the
    // one used, and a row outside it changes nothing.
    connect(vRol, &QComboBox::activated, this, [&p](int indice) {
        if (indice >= 0 && static_cast<size_t>(indice) < p.listas.roles.size()) {
            p.editados.ajustes.rolClave = QString::number(p.listas.roles[static_cast<size_t>(indice)].ID);
        }
    });
    // The list of pairs is a temporary that is gone after the loop, so each lambda takes its own
    // copy of the accessor. Capturing it by reference would leave it dangling at the first
    // keystroke.
    for (const auto& [control, valor] : enlacesTexto()) {
        connect(control, &QLineEdit::textEdited, this, [&e, valor = valor](const QString& texto) { valor(e) = texto; });
    }
    for (const auto& [control, valor] : enlacesMarca()) {
        connect(control, &QCheckBox::clicked, this, [&e, valor = valor](bool marcada) { valor(e) = marcada; });
    }
    // The hour is kept as text with two digits for each part and no seconds: five past three is
    // stored as 03:05.
    connect(edEnvioCompleto, &QTimeEdit::userTimeChanged, this,
            [&e](QTime hora) { e.ajustes.envioCompletoHora = hora.toString(QStringLiteral("HH:mm")); });
}

// Builds the page with the log and the two send buttons. The page has no parent when returned, so
// the caller has to place it in the window. Neither button is in controlesDeEdicion(), so both
// work outside edit mode.
QWidget* TfMain::creaEnvios()
{
    auto* pagina = new QWidget;
    auto* grupo = new QGroupBox(QStringLiteral("Log"));
    mLog = new QPlainTextEdit;
    mLog->setReadOnly(true);
    auto* dentro = new QVBoxLayout(grupo);
    dentro->addWidget(mLog);
    bEnviarPrecios = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Enviar precios"));
    connect(bEnviarPrecios, &QPushButton::clicked, this, [this] { orquestador_->pideEnvio(); });
    bVistaPrevia = new QPushButton(QStringLiteral("Vista previa"));
    bVistaPrevia->setToolTip(QStringLiteral("Muestra lo que llevaría el próximo envío; no envía ni guarda nada"));
    connect(bVistaPrevia, &QPushButton::clicked, this, &TfMain::bVistaPreviaClick);
    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(grupo);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(bVistaPrevia);
    fila->addWidget(bEnviarPrecios);
    capa->addLayout(fila);
    return pagina;
}

// The model comes before the grid, which takes it by reference. muestraBasculas() and
// muestraEnvios() use the model without checking it, so this page must exist before either is
// called.
QWidget* TfMain::creaBasculas()
{
    auto* pagina = new QWidget;
    modeloBasculas_ = new ModeloBasculas(orquestador_->pagina().editados.basculas, this);
    cxGrid1 = new RejillaBasculas(*modeloBasculas_);
    // A value that cannot reach a scale is refused where it is typed, and the reason shown there.
    connect(cxGrid1, &RejillaBasculas::rechazado, this, [this](const QString& motivo) {
        avisaEnEstado(motivo);
        QToolTip::showText(cxGrid1->mapToGlobal(cxGrid1->visualRect(cxGrid1->currentIndex()).bottomLeft()), motivo,
                           cxGrid1);
    });
    chkVentana = new QCheckBox(QStringLiteral("Mostrar ventana de envios"));
    // A starting value until muestraConfiguracion() sets the box from the settings.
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
    // What the settings tree can keep is all they take.
    for (QLineEdit* campo : {vCorreoRem, vHost, vPuerto, vDestino}) {
        campo->setMaxLength(kLargoValorArbol);
    }
    edPass->setMaxLength(LargoMaximoPasswordCorreo());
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

// The user and password fields only display the session's login: they are read-only, and
// enlazaControles() does not connect them. Edit mode enables them but does not make them writable.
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
    // Typed text does not become a new row, so the rows stay those of the page state's company
    // list, which the selected index counts in.
    vEmpresas->setInsertPolicy(QComboBox::NoInsert);
    bUsuario = new QPushButton(QStringLiteral("Crear usuario"));
    connect(bUsuario, &QPushButton::clicked, this, &TfMain::bUsuarioClick);
    vLista = new QComboBox;
    vRol = new QComboBox;
    EdtFechaCad = SoloCifras(new QLineEdit);
    EdtFechaCad->setMaxLength(kLargoValorArbol);
    chkclass = new QCheckBox(QStringLiteral("Usar clasificadores"));
    chkModificar = new QCheckBox(QStringLiteral("Borrar y reinsertar artículos."));
    chkSoloCambios = new QCheckBox(QStringLiteral("Enviar solo cambios"));
    chkSoloCambios->setToolTip(
        QStringLiteral("Cada cambio de precio envía solo los artículos que cambiaron; todo se envía al arrancar, "
                       "al guardar, con \"Enviar precios\" y una vez al día a la hora indicada."));
    edEnvioCompleto = new QTimeEdit;
    edEnvioCompleto->setDisplayFormat(QStringLiteral("HH:mm"));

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
    capa->addRow(chkSoloCambios);
    capa->addRow(QStringLiteral("Envío completo diario:"), edEnvioCompleto);
    auto* exterior = new QVBoxLayout(pagina);
    exterior->addWidget(grupo);
    exterior->addStretch();
    return pagina;
}

// The controls that follow edit mode, gathered from several tabs. A new setting has to be added
// here, or it could be changed with edit mode off. The test, preview and send buttons are absent
// and stay usable while the settings are locked. Activa() dereferences each pointer, so the pages
// must be created first.
std::vector<QWidget*> TfMain::controlesDeEdicion() const
{
    return {cxGrid1,    vCorreoRem,  vPass,       bConecta,     vEmpresas,      vLista,         vRol,
            chkVentana, chkclass,    edPass,      vHost,        vPuerto,        vDestino,       vUsuario,
            bUsuario,   vConexiones, EdtFechaCad, chkModificar, chkSoloCambios, edEnvioCompleto};
}

void TfMain::Activa(bool Value)
{
    for (QWidget* w : controlesDeEdicion()) {
        w->setEnabled(Value);
    }
}

// The checked state of bEdit is the single source for the lock, so calling this again at any time
// is harmless.
void TfMain::SetButtons2()
{
    Activa(bEdit->isChecked());
}

// Tab 0 disables the three actions and tab 1, for example, enables them. Only their availability
// changes: bEdit keeps its check mark, so edit mode survives a visit to the first tab.
void TfMain::PagesChange(int indice)
{
    const bool configuracion = indice != 0;
    for (QAction* a : {bSave, bUpdate, bEdit}) {
        a->setEnabled(configuracion);
    }
}

// Copies the page state into the toolbar tabs' controls, and may be repeated whenever that state
// changes. It does not refresh the scales grid, which has muestraBasculas(), nor does it lock or
// unlock the fields.
void TfMain::muestraConfiguracion()
{
    PaginaConfiguracion& p = orquestador_->pagina();
    PaginaConfiguracion::Editados& e = p.editados;
    const Credenciales& login = orquestador_->sesion().conexiones.credenciales;
    // Upper case is for display only; the login held by the session is not altered.
    vUsuario->setText(login.usuario.toUpper());
    vPass->setText(login.password);
    QStringList conexiones;
    for (const EntradaConexion& entrada : p.listas.conexiones) {
        conexiones.append(entrada.nombre);
    }
    ponLista(vConexiones, conexiones, e.conexion);
    ponLista(vEmpresas, p.listas.empresas, e.empresa);
    ponLista(vLista, p.listas.precios, e.lista);
    QStringList roles;
    // Stays -1 when no role has the stored id. The combo then shows no choice, while the stored id
    // is kept until the user picks a role.
    int rol = -1;
    for (const RolClave& r : p.listas.roles) {
        // The setting holds the role's id; the list shows names.
        if (QString::number(r.ID) == e.ajustes.rolClave) {
            // Taken before the name is appended, so the size is this role's row. With ids 12, 30
            // and 45 and a setting of "30", one name is already in the list and the row is 1.
            rol = static_cast<int>(roles.size());
        }
        roles.append(r.Nombre);
    }
    ponLista(vRol, roles, rol);
    for (const auto& [control, valor] : enlacesTexto()) {
        control->setText(valor(e));
    }
    for (const auto& [control, valor] : enlacesMarca()) {
        control->setChecked(valor(e));
    }
    edEnvioCompleto->setTime(HoraEnvioCompleto(e.ajustes.envioCompletoHora));
    bUpdate->setEnabled(p.listas.actualizarHabilitado);
}

void TfMain::muestraBasculas()
{
    modeloBasculas_->recarga();
}

// Prepares the whole text first and opens the dialog afterwards. A failure becomes the text
// itself, so the user sees the reason in the same dialog.
void TfMain::bVistaPreviaClick()
{
    // The running cycle's own statements hold the company connection until it ends.
    if (orquestador_->ciclo().enCiclo()) {
        avisaEnEstado(QStringLiteral("Hay un envío en curso: pida la vista previa cuando termine."));
        return;
    }
    QString texto;
    {
        // The inner block ends this object's life before the dialog is built, on failure as well
        // as on success.
        const CursorEspera espera(puertoVentana_);
        try {
            texto = TextoVistaPrevia(orquestador_->vistaPrevia()).join(u'\n');
        } catch (const std::exception& e) {
            texto = QStringLiteral("No se pudo preparar la vista previa: ") + TextoDeError(e);
        }
    }
    auto* dialogo = new QDialog(this);
    // open() returns at once, so the dialog must outlive this method; it is on the heap and
    // deletes itself when closed.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setObjectName(QStringLiteral("VistaPrevia"));
    dialogo->setWindowTitle(QStringLiteral("Vista previa del envío"));
    auto* vista = new QPlainTextEdit(texto);
    vista->setReadOnly(true);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so rejected is the signal it produces.
    connect(botones, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    auto* capa = new QVBoxLayout(dialogo);
    capa->addWidget(vista);
    capa->addWidget(botones);
    dialogo->resize(520, 380);
    dialogo->open();
}

// The page is filled by muestraEnvios(), which uses pHistorial unchecked and so needs this to have
// run.
QWidget* TfMain::creaHistorial()
{
    pHistorial = new PaginaHistorial;
    return pHistorial;
}

// Refreshes the scale marks and the history from the local store. Each is read in its own try
// block, so a failure reading one does not keep the other from being shown. The date is taken
// once, so both parts agree on what today is even around midnight.
void TfMain::muestraEnvios()
{
    const QDate hoy = QDate::currentDate();
    // No store yet: no cycle yet. Read through a store of its own, opened to read: showing the
    // window creates and changes nothing.
    if (!QFile::exists(kArchivoEstado)) {
        // Both views are emptied, not just skipped, so nothing from an earlier refresh stays on
        // screen.
        modeloBasculas_->marcaSalud({});
        pHistorial->muestra({}, hoy);
        return;
    }
    AlmacenLocal almacen(kArchivoEstado, AccesoSqlite::Lectura);
    // What cannot be read leaves the marks off; the cycle says why the store fails.
    try {
        QHash<QString, SaludBascula> salud;
        // Judged as the status check judges it: a scale that lacks part of the last send is not well.
        const LecturaEstado lectura = LeeEstadoInstalacion(almacen);
        for (const EstadoDeBascula& b : lectura.basculas) {
            const JuicioBascula juicio = JuzgaBascula(lectura, b);
            // The state in the cell; since when, how many tries and the error in its tooltip.
            QString detalle = EstadoDesde(b, hoy);
            // Indexing the first character relies on EstadoDesde() returning some text.
            detalle[0] = detalle[0].toUpper();
            detalle += u'.';
            // Any other judgement gets a line of its own under the state, because the state line
            // alone does not name it.
            if (juicio != JuicioBascula::AlDia && juicio != JuicioBascula::Falla) {
                QString juzgado = NombreDeJuicio(juicio, b);
                juzgado[0] = juzgado[0].toUpper();
                detalle += u'\n' + juzgado + u'.';
            }
            if (!b.ultimoError.isEmpty()) {
                detalle += QStringLiteral("\nÚltimo error: ") + b.ultimoError;
            }
            // Keyed by address: if two entries shared one, the later would replace the earlier. A
            // scale with no valid last success shows "nunca".
            salud.insert(b.direccion,
                         {BienJuzgada(juicio), NombreDeJuicio(juicio, b),
                          b.ultimoExito.isValid() ? b.ultimoExito.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                                  : QStringLiteral("nunca"),
                          detalle});
        }
        // Handed over only when every scale has been read, so a failure halfway does not leave a
        // mix of new and missing marks.
        modeloBasculas_->marcaSalud(std::move(salud));
    } catch (const std::exception&) {
        modeloBasculas_->marcaSalud({});
    }
    try {
        // The first day is counted so that today is included: for a chart of 30 days it would be
        // 29 days back, from the start of that day.
        pHistorial->muestra(
            HistorialCiclos(almacen).ciclos(hoy.addDays(1 - PaginaHistorial::kDiasGrafica).startOfDay()), hoy);
    } catch (const std::exception& e) {
        pHistorial->muestraError(TextoDeError(e));
    }
}

// Takes the user to a tab and a field. The order matters: the tab is shown first, then edit mode
// enables the fields, and only then can one of them take the focus.
void TfMain::llevaA(const Destino& destino)
{
    // The pages in the order of the tabs.
    if (destino.pagina) {
        Pages->setCurrentIndex(static_cast<int>(*destino.pagina));
    }
    if (destino.edicion) {
        bEdit->setChecked(true);
        // setChecked() emits toggled only when the state changes. With edit mode already on
        // nothing would be emitted, so the call is made directly to be sure the controls are
        // enabled.
        SetButtons2();
    }
    const std::pair<ControlPagina, QWidget*> controles[] = {{ControlPagina::vEmpresas, vEmpresas},
                                                            {ControlPagina::vLista, vLista},
                                                            {ControlPagina::vRol, vRol},
                                                            {ControlPagina::EdtFechaCad, EdtFechaCad},
                                                            {ControlPagina::vCorreoRem, vCorreoRem},
                                                            {ControlPagina::edPass, edPass},
                                                            {ControlPagina::vHost, vHost},
                                                            {ControlPagina::vPuerto, vPuerto},
                                                            {ControlPagina::vDestino, vDestino}};
    QWidget* foco = nullptr;
    for (const auto& [control, widget] : controles) {
        if (control == destino.foco) {
            foco = widget;
        }
    }
    // A target with no entry in the table leaves the focus where it was, and so does a field still
    // locked because edit mode was not asked for, since a disabled widget cannot take it.
    if (foco != nullptr && foco->isEnabled()) {
        foco->setFocus();
    }
}

}  // namespace zelvanto
