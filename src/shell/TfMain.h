#pragma once

#include "app/Orquestador.h"
#include "notify/Bitacora.h"
#include "notify/EsperaLarga.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "sesion/Acceso.h"
#include "sesion/Despliegue.h"
#include "shell/PuertosEscritorio.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimeEdit;

namespace zelvanto {

class PaginaHistorial;

class EtiquetaRecortada;
class ModeloBasculas;
class RejillaBasculas;

// The main window: a toolbar over four tabs. Its controls are views of the configuration page
// that the orchestrator owns; the desktop's ports (boxes, the on-screen log, the long waits, what
// the orchestrator asks of the window) are small objects it owns (PuertosEscritorio.h). Closed or
// minimised, it goes to the notification area, or to the taskbar where the desktop has none.
class TfMain : public QMainWindow {
    Q_OBJECT

public:
    // How long a passing word stays in the status bar.
    static constexpr int kMensajeEstadoMs = 8000;

    // What the window runs on; the orchestrator is made from it and the window's own ports.
    struct Entorno {
        // This machine's settings; they outlive the window.
        const AjustesEquipo& equipo;
        Despliegue despliegue;
        std::unique_ptr<BibliotecaBascula> bascula;
        // The about box as a splash while the window is made.
        bool presentacion = true;
        // Whether the desktop has a notification area; none asks the platform.
        std::function<bool()> hayBandeja = {};
    };

    explicit TfMain(Entorno entorno, QWidget* padre = nullptr);
    ~TfMain() override;
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    Orquestador& orquestador() { return *orquestador_; }
    // The window's boxes, for dialogs that show their own.
    Mensajes& mensajes() { return cajas_; }

    // Enables or disables the controls of edit mode together.
    void Activa(bool Value);
    // Edit mode as the toggle stands.
    void SetButtons2();
    // The rules of a tab change made by the user.
    void PagesChange(int indice);
    // Shows the page state in the controls.
    void muestraConfiguracion();
    // Out of the notification area: the window back as it was left.
    void Mostrar();
    // Another start asked for this window: shown, restored and in front.
    void traeAlFrente();
    // Into the notification area (or onto the taskbar when there is none).
    void OcultaEnBandeja();
    // The tray menu's "Salir": ends the program, asking for access while the company is connected.
    void Salir1Click();
    // Ends the program in order, without asking: a signal, or an unsupported Microsip.
    void termina();
    // Each activation: the start-up load the first time, with its errors in a box; then, with the
    // company connected, the listener reopened and the scale list read; then edit mode.
    void FormActivate();
    // True until the first activation has started.
    bool PrimeraVez() const { return activacion_ == Activacion::Primera; }
    // A close request really ends the program.
    bool Cerrar = false;
    // A price change arrived: straight to the minimised state, not through the notification area.
    void minimiza();

    // The page's changes of connection and company.
    void vConexionesChange(int indice);
    void bConectaClick();
    void vEmpresasChange(const QString& texto);
    // The toolbar's and the tabs' commands.
    void bSaveClick();
    void bUpdateClick();
    void dxBarButton3Click();
    void bUsuarioClick();
    void muestraBasculas();
    // How each scale did and the history, from the store: after each cycle.
    void muestraEnvios();
    // Beyond the saved configuration, for whoever sets up a shop: they save nothing.
    void bProbarCorreoClick();
    void bProbarBasculasClick();
    // "Vista previa": what the next send would carry, in a dialog of its own.
    void bVistaPreviaClick();

    QSystemTrayIcon* bandeja() const { return bandeja_; }
    QMenu* menuBandeja() const { return menuBandeja_; }
    const QTimer& tMin() const { return tMin_; }

    // The controls edit mode governs, in the order of the layout.
    std::vector<QWidget*> controlesDeEdicion() const;

    // The toolbar's commands and the window's controls, for the desktop's tests.
    QAction* bSave = nullptr;
    QAction* bEdit = nullptr;
    QAction* bUpdate = nullptr;
    QAction* dxBarButton3 = nullptr;
    QTabWidget* Pages = nullptr;
    QPlainTextEdit* mLog = nullptr;
    QPushButton* bEnviarPrecios = nullptr;
    QPushButton* bVistaPrevia = nullptr;
    RejillaBasculas* cxGrid1 = nullptr;
    PaginaHistorial* pHistorial = nullptr;
    QCheckBox* chkVentana = nullptr;
    QLineEdit* vCorreoRem = nullptr;
    QLineEdit* edPass = nullptr;
    QLineEdit* vHost = nullptr;
    QLineEdit* vPuerto = nullptr;
    QLineEdit* vDestino = nullptr;
    QLineEdit* vUsuario = nullptr;
    QComboBox* vConexiones = nullptr;
    QLineEdit* vPass = nullptr;
    QPushButton* bConecta = nullptr;
    QComboBox* vEmpresas = nullptr;
    QPushButton* bUsuario = nullptr;
    QComboBox* vLista = nullptr;
    QComboBox* vRol = nullptr;
    QLineEdit* EdtFechaCad = nullptr;
    QCheckBox* chkclass = nullptr;
    QCheckBox* chkModificar = nullptr;
    QCheckBox* chkSoloCambios = nullptr;
    QTimeEdit* edEnvioCompleto = nullptr;
    QPushButton* bProbarCorreo = nullptr;
    QLabel* lbPruebaCorreo = nullptr;
    QPushButton* bProbarBasculas = nullptr;
    QLabel* lbEscucha = nullptr;
    // A passing word in the status bar (a refused value, a probe's outcome), apart from the
    // listener's state.
    EtiquetaRecortada* lbMensaje = nullptr;
    QLabel* lbProgreso = nullptr;
    QProgressBar* pbProgreso = nullptr;

protected:
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void creaBarra();
    void creaBandeja();
    void enlazaControles();
    // Each text box and check box of the settings with the edited value it shows and changes: the
    // one table that enlazaControles() and muestraConfiguracion() both walk.
    template <typename Control, typename Valor>
    struct Enlace {
        Control* control;
        Valor& (*valor)(PaginaConfiguracion::Editados&);
    };
    std::vector<Enlace<QLineEdit, QString>> enlacesTexto() const;
    std::vector<Enlace<QCheckBox, bool>> enlacesMarca() const;
    // The connect button after a change of login or connection: usable in edit mode when the
    // page has all it needs.
    void DoVerificaConexion();
    void llevaA(const Destino& destino);
    void creaEstado();
    // Shows a passing word in the status bar for kMensajeEstadoMs.
    void avisaEnEstado(const QString& texto);
    // The scale list from the company's table; false when the table could not be read.
    bool leeBasculas();
    QWidget* creaEnvios();
    QWidget* creaBasculas();
    QWidget* creaCorreo();
    QWidget* creaConfiguracion();
    QWidget* creaHistorial();

    // Where the activations stand. Qt activates the window again when a dialog or box of its own
    // closes: an activation that is running does nothing more (EnCurso), and the one that follows a
    // box an activation showed repeats none of its database steps (TrasCaja), which would only show
    // the box again.
    enum class Activacion { Primera, EnCurso, EnCursoConCaja, TrasCaja, Lista };
    void alMostrarCaja();

    const AjustesEquipo& equipo_;
    CajasEscritorio cajas_;
    LogEscritorio log_;
    EsperaEscritorio espera_;
    VentanaEscritorio puertoVentana_;
    Bitacora bitacora_;
    Despliegue despliegue_;
    std::unique_ptr<BibliotecaBascula> bascula_;
    std::function<bool()> hayBandeja_;
    std::unique_ptr<Orquestador> orquestador_;
    QTimer tMin_;
    QTimer tMensaje_;
    QSystemTrayIcon* bandeja_ = nullptr;
    QMenu* menuBandeja_ = nullptr;
    ModeloBasculas* modeloBasculas_ = nullptr;
    Activacion activacion_ = Activacion::Primera;
    // The minimise under way is a price change's, not the user's (which goes to the tray).
    bool minimizandoPorCambio_ = false;
    // The last scale-table error shown: it is not shown again until a read succeeds.
    QString ultimoErrorBasculas_;
};

}  // namespace zelvanto
