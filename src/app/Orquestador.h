#pragma once

#include "app/EnvioCompletoDiario.h"
#include "app/EscuchaPrecios.h"
#include "config/GuardaConfiguracion.h"
#include "config/PaginaConfiguracion.h"
#include "config/SesionEmpresa.h"
#include "dispatch/AjustesEnvio.h"
#include "dispatch/CicloEnvio.h"
#include "dispatch/PuestaAlDia.h"
#include "dispatch/VistaPrevia.h"
#include "estado/AlmacenLocal.h"
#include "notify/CorreoError.h"
#include "platform/AjustesEquipo.h"
#include "platform/CerrojoArchivo.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace zelvanto {

class BibliotecaBascula;

// What the orchestrator asks of whoever shows the program: the desktop, or the console in the
// headless modes.
class VentanaPrincipal {
public:
    virtual ~VentanaPrincipal() = default;
    // Shows the schema installer modally; returns when it closes.
    virtual void abreInstalador() = 0;
    virtual void cursorEspera(bool espera) = 0;
    // A price change arrived.
    virtual void minimiza() = 0;
};

// The wait cursor for one step, restored however the step ends.
class CursorEspera {
public:
    explicit CursorEspera(VentanaPrincipal& v) : v_(v) { v_.cursorEspera(true); }
    ~CursorEspera() { v_.cursorEspera(false); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    VentanaPrincipal& v_;
};

// Where a load or a change of company left the program.
enum class Arranque {
    Lista,          // the company is open and its schema ready: cycles may run
    SinConfigurar,  // no settings file, no company open, or the schema not ready
    Termina,        // the installed Microsip is not supported: end the program in order
};

// Whether the start-up load reads the settings tree when the company did not open: the desktop
// does, and shows why each read fails; an unattended run that tries again until the company opens
// leaves it for the attempt that opens it, since those reads would only repeat the failure.
enum class ArbolSinEmpresa { Lee, Omite };

// How "Guardar" ended: where to take the user, and whether edit mode goes off.
struct FinGuardar {
    bool guardado = false;
    Destino destino;
    bool apagaEdicion = false;
    Arranque arranque = Arranque::SinConfigurar;  // of the reload, when there was one
};

// The settings a cycle takes from what the page has stored, when it starts.
AjustesEnvio AjustesEnvioDe(const PaginaConfiguracion& pagina);

// One lifecycle for the desktop and the headless modes: it owns the company session and its page
// state, the dispatch cycle with its timer tVenta, and the price-change listener, which comes back
// by itself when its channel breaks and then arms tVenta once for what it may have missed.
class Orquestador : public QObject {
    Q_OBJECT

public:
    struct Partes {
        Mensajes& mensajes;
        LogPantalla& log;
        VentanaPrincipal& ventana;
        Bitacora& bitacora;
        BibliotecaBascula& bascula;
        // This machine's settings; they outlive the orchestrator.
        const AjustesEquipo& equipo;
        QString passwordPorOmision;
        TiemposEscucha tiempos = {};
        // Where the scale library and the mail server are waited for; none: where they are called.
        EsperaLarga* espera = nullptr;
        // The clock of the daily full send and of the shelf-life dates.
        std::function<QDateTime()> ahora = [] { return QDateTime::currentDateTime(); };
        // How often the daily full send's hour is looked at: a minute's lateness at most.
        std::chrono::milliseconds revisionCompleto{30000};
        // How often the scales that lack something are looked at, and how long one that does not
        // answer waits before it is tried again.
        std::chrono::milliseconds revisionPuesta{1000};
        PuestaAlDia::Esperas esperasPuesta = {};
        // How often whoever listens leaves a sign of life in the store, for --estado.
        std::chrono::milliseconds latido{300000};
        // How often a process that does not send on its own tries to, and how long a single run
        // waits for the sender to take its request.
        std::chrono::milliseconds reintentoEmisor{30000};
        std::chrono::milliseconds esperaEnvio{900000};
        // How long a write waits for another program that holds the store.
        std::chrono::milliseconds esperaAlmacen = AlmacenLocal::kEsperaEscritura;
    };

    explicit Orquestador(Partes partes, QObject* padre = nullptr);
    ~Orquestador() override;
    Orquestador(const Orquestador&) = delete;
    Orquestador& operator=(const Orquestador&) = delete;

    SesionEmpresa& sesion() { return sesion_; }
    PaginaConfiguracion& pagina() { return pagina_; }
    CicloEnvio& ciclo() { return ciclo_; }
    PuestaAlDia& puestaAlDia() { return puesta_; }
    // The tool's store, the one open to write in this process; readers open their own to read.
    AlmacenLocal& almacen() { return almacen_; }
    EscuchaPrecios& escucha() { return escucha_; }

    // The start-up load: the Microsip connections, the settings file and the saved company (with
    // the installer when its schema is not ready), then the settings tree. Failures other than a
    // missing file throw.
    Arranque cargaConfiguracion(ArbolSinEmpresa arbol = ArbolSinEmpresa::Lee);
    // Why the last start-up load left the company closed, in a clerk's words (what failed on the
    // way was also said through the messages); empty after one that opened it.
    const QString& motivoSinEmpresa() const { return motivoSinEmpresa_; }
    // "&Conectar": the companies of the selected connection, with the wait cursor.
    void conectaServidor();
    // A change of the company list: selects a company by its name (ignoring case) and connects it;
    // the listener follows it.
    Arranque cambiaEmpresa(const QString& texto);
    // With the company open, the scale list becomes the rows of its scale table; throws when the
    // table cannot be read, leaving the list as it was.
    void leeBasculas();

    // (Re)opens the listener on the company database; shows why when it cannot, and retries. Only
    // the one process that sends for this working folder listens and sends: while another does (the
    // service beside the desktop), this one says so and tries again every half minute. A process that
    // takes over from another runs a cycle for what nobody heard in between.
    void activaEscucha();
    // Whether this process sends for its working folder on its own.
    bool esEmisor() const { return emisor_.tomado(); }
    bool escuchando() const { return escucha_.escuchando(); }
    // Stops the timers and the listener: nothing more starts.
    void detiene();

    // "Guardar": the checks, then the save behind access, the reload and its message.
    FinGuardar guarda(const TextosPagina& textos, PuertaAcceso& acceso);

    // A request: arms tVenta for a cycle at its next tick, never one inside another. A person's
    // ("Enviar precios", --enviar) sends everything to every scale; any other sends each scale what it
    // lacks (a save that changed what the lines are made of makes that everything), and a start's or
    // a catch-up's asks those that lack nothing what they hold. In a process that does not send, the
    // tick asks the sender through the store instead.
    void pideEnvio(OrigenCiclo origen = OrigenCiclo::Boton);
    // One cycle now, for the headless single run; while another program sends for this folder, that
    // one is asked and its cycle's end waited for.
    FinCiclo enviaAhora();
    // What the next send would carry, with the settings it would take; changes nothing. Throws.
    VistaPrevia vistaPrevia();

Q_SIGNALS:
    void cicloTerminado(zelvanto::FinCiclo fin);

private:
    // The listener on the event of this installation's list, or the general one.
    void abreEscucha();
    QString eventoDeEscucha();
    // The settings file and its saved company: what the start-up load needs before the tree.
    struct CargaInicial {
        bool archivo = false;                     // there is a settings file
        std::optional<EmpresaConectada> empresa;  // the saved company was tried
    };
    CargaInicial cargaArchivo();
    // ZELVANTO_LISTA_PRECIO: a list the company has, and the log says which list goes.
    void compruebaListaPropia();
    bool cargaEmpresas();
    EmpresaConectada conectaEmpresa();
    Arranque atiendeEmpresa(const EmpresaConectada& empresa);
    void alCambiarPrecio();
    void armaVenta(OrigenCiclo origen);
    void tickVenta();
    // Once a day at the set hour, when only changes are sent: everything goes.
    void revisaEnvioCompleto();
    // The scales that lack something, between cycles.
    void revisaPuesta();
    AjustesEnvio ajustesDelCiclo() const;
    FinCiclo ejecutaCiclo(OrigenCiclo origen);
    // Whether the price changes are heard, in the store for whoever asks from another process.
    void registraEscucha(bool escuchando, const QString& motivo);
    // Whether this process is the one that sends for its working folder (taking the role when nobody
    // holds it). A lock file it cannot open counts as taken by another, and is said once.
    bool tomaEmisor();
    // The cycle armed in a process that does not send: asked of the sender through the store.
    void pideAlEmisor(OrigenCiclo origen);
    // The sender's look at what the other programs left it: sends asked for, settings saved.
    void atiendeOtros();
    // --enviar while another program sends: its request's end, or none when that program ended first
    // and this one sends. Throws when the request is not taken within the wait.
    std::optional<FinCiclo> esperaAlEmisor();
    // The settings tree as stored now: what a cycle sends with, whoever saved it.
    void leeGuardados();

    Mensajes& mensajes_;
    VentanaPrincipal& ventana_;
    const AjustesEquipo& equipo_;
    Bitacora& bitacora_;
    QString passwordPorOmision_;
    bool eventoGeneralDicho_ = false;  // a branch on the older trigger was told once
    QString motivoSinEmpresa_;
    SesionEmpresa sesion_;
    PaginaConfiguracion pagina_;
    CorreoError correo_;
    // Opened at its first write: making the orchestrator creates no file.
    AlmacenLocal almacen_;
    CicloEnvio ciclo_;
    QTimer tVenta_;
    // Everything to every scale was asked for (a save, "Enviar precios", --enviar): cleared when a
    // full send reaches the library. Otherwise the store says what each scale lacks, a restart too.
    bool completoPedido_ = false;
    // What armed tVenta first since the last cycle began.
    std::optional<OrigenCiclo> origenPendiente_;
    std::function<QDateTime()> ahora_;
    QTimer tCompleto_;
    EnvioCompletoDiario diario_;
    PuestaAlDia puesta_;
    QTimer tPuesta_;
    QTimer tLatido_;
    LogPantalla& log_;
    CerrojoArchivo emisor_{kCerrojoEmisor, true};
    QTimer tEmisor_;
    bool otroEmisorDicho_ = false;
    bool cerrojoDicho_ = false;
    // Sends other programs asked for, served by the next cycle.
    std::vector<qint64> pedidos_;
    // The saves of the settings this process has seen, its own included.
    std::optional<qint64> ajustesVistos_;
    std::optional<QString> listaDeLaEmpresaDicha_;
    std::chrono::milliseconds revisionPuesta_{0};
    std::chrono::milliseconds esperaEnvio_;
    EscuchaPrecios escucha_;
};

}  // namespace zelvanto
