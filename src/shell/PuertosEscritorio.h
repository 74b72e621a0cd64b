#pragma once

// The desktop's ports: what the orchestrator and the commands ask of whoever shows the program,
// each a small object over the widgets it needs. The main window owns them; none is the window.

#include "app/Orquestador.h"
#include "notify/EsperaLarga.h"
#include "notify/LogPantalla.h"
#include "notify/Mensajes.h"
#include "sesion/Acceso.h"

#include <QString>

#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace zelvanto {

class Conexiones;
class TfMain;

// System-modal boxes with an OK button, the mouse cursor back to the default first. `alMostrar`
// hears of each box before it shows.
class CajasEscritorio : public Mensajes {
public:
    CajasEscritorio(QWidget& ventana, std::function<void()> alMostrar);
    // A notice still shown goes with the ports: one made while the window was hidden has no parent.
    ~CajasEscritorio() override;
    CajasEscritorio(const CajasEscritorio&) = delete;
    CajasEscritorio& operator=(const CajasEscritorio&) = delete;
    int Mensaje(const QString& texto, const QString& titulo, Icono icono) override;
    // A box that does not hold the window: the cycles go on behind it.
    void Avisa(const QString& texto, const QString& titulo, Icono icono, const QString& clase) override;
    // The notice of that kind shown now, if any.
    QMessageBox* aviso(const QString& clase) const;

private:
    QWidget& ventana_;
    std::function<void()> alMostrar_;
    std::map<QString, QPointer<QMessageBox>> avisos_;
};

// The memo mLog: the newest line in view, painted at once (a cycle's lines come while it runs on
// the window's thread).
class LogEscritorio : public LogPantalla {
public:
    void ponMemo(QPlainTextEdit* memo) { memo_ = memo; }
    void agrega(const QString& linea) override;
    void limpia() override;

private:
    QPlainTextEdit* memo_ = nullptr;
};

// A call that blocks on a peer runs on a thread of its own while the window's event loop goes on,
// with what is awaited in the status bar and the configuration locked. During the wait the loop
// runs what comes: timers (tVenta, tMin, the listener's heartbeat and retries, StayOnTop), the
// listener's queued calls, the tray's menu and a second start's request; tVenta's tick finds the
// cycle running and waits its turn.
class EsperaEscritorio : public EsperaLarga {
public:
    void ponControles(QLabel* que, QProgressBar* barra, std::vector<QWidget*> bloqueados);
    void espera(const QString& que, const std::function<void()>& llamada) override;

private:
    QLabel* que_ = nullptr;
    QProgressBar* barra_ = nullptr;
    std::vector<QWidget*> bloqueados_;
};

// The access dialog over the company's connections.
class AccesoEscritorio : public PuertaAcceso {
public:
    AccesoEscritorio(QWidget& ventana, Conexiones& conexiones) : ventana_(ventana), conexiones_(conexiones) {}
    bool PideAcceso(Conexion& conexion, const QString& titulo) override;

private:
    QWidget& ventana_;
    Conexiones& conexiones_;
};

// What the orchestrator asks of the window itself: the installer, the wait cursor, the minimise
// of a price change.
class VentanaEscritorio : public VentanaPrincipal {
public:
    explicit VentanaEscritorio(TfMain& ventana) : ventana_(ventana) {}
    void abreInstalador() override;
    void cursorEspera(bool espera) override;
    void minimiza() override;

private:
    TfMain& ventana_;
};

}  // namespace zelvanto
