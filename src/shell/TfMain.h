#pragma once

#include "app/Orquestador.h"
#include "notify/Bitacora.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;

namespace zelvanto {

// The main window: a toolbar over four tabs. Its controls are views of the configuration page
// state that the orchestrator owns; the window is also the desktop's ports (boxes, the on-screen
// log, the installer and the wait cursor).
class TfMain : public QMainWindow, public Mensajes, public LogPantalla, public VentanaPrincipal {
    Q_OBJECT

public:
    // What the window runs on; the orchestrator is made from it and the window's own ports.
    struct Entorno {
        RutasDravonquil rutas;
        FormatosRegionales formatos;
        ClaveInstalacion clave;
        QString passwordPorOmision;
        std::unique_ptr<BibliotecaBascula> bascula;
    };

    explicit TfMain(Entorno entorno, QWidget* padre = nullptr);
    ~TfMain() override;
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    Orquestador& orquestador() { return *orquestador_; }

    // Enables or disables the eighteen controls of edit mode together.
    void Activa(bool Value);
    // Edit mode as the toggle stands.
    void SetButtons2();
    // The rules of a tab change made by the user.
    void PagesChange(int indice);
    // Shows the page state in the controls.
    void muestraConfiguracion();
    // Brings the window back and to the front.
    void Mostrar();
    // Each activation: the start-up load the first time, with its errors in a box; then edit mode.
    void FormActivate();
    bool PrimeraVez = true;

    // The controls edit mode governs, in the order of the layout.
    std::vector<QWidget*> controlesDeEdicion() const;

    // Mensajes
    int Mensaje(const QString& texto, const QString& titulo, Icono icono) override;
    // LogPantalla
    void agrega(const QString& linea) override;
    void limpia() override;
    // VentanaPrincipal
    void abreInstalador() override;
    void cursorEspera(bool espera) override;
    void minimiza() override;

    // The toolbar's commands and the window's controls, for the desktop's tests.
    QAction* bSave = nullptr;
    QAction* bEdit = nullptr;
    QAction* bUpdate = nullptr;
    QAction* dxBarButton3 = nullptr;
    QTabWidget* Pages = nullptr;
    QPlainTextEdit* mLog = nullptr;
    QPushButton* bEnviarPrecios = nullptr;
    QTableView* cxGrid1 = nullptr;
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

protected:
    void changeEvent(QEvent* evento) override;

private:
    void creaBarra();
    QWidget* creaEnvios();
    QWidget* creaBasculas();
    QWidget* creaCorreo();
    QWidget* creaConfiguracion();

    Bitacora bitacora_;
    std::unique_ptr<BibliotecaBascula> bascula_;
    std::unique_ptr<Orquestador> orquestador_;
};

}  // namespace zelvanto
