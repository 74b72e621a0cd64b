#include "app/EscuchaPrecios.h"

#include "dispatch/CicloEnvio.h"
#include "notify/Bitacora.h"
#include "notify/Mensajes.h"
#include "platform/EnteroDelEntorno.h"
#include "platform/Errores.h"
#include "sesion/Conexiones.h"

#include <algorithm>
#include <stdexcept>

namespace zelvanto {

namespace {

// The listener's own heartbeat.
const QString kLatido = QStringLiteral("Zelvanto_latido");
enum : int { kIndiceEvento = 0, kIndiceLatido = 1 };

std::chrono::milliseconds segundosDelEntorno(const char* nombre, std::chrono::milliseconds porOmision)
{
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(porOmision).count();
    return std::chrono::seconds(EnteroDelEntorno(nombre, 1, 3600, segundos, QStringLiteral("segundos")));
}

}  // namespace

QString EventoGeneral()
{
    return QStringLiteral("Zelvanto");
}

QString EventoDeLista(const QString& lista)
{
    return QStringLiteral("Zelvanto_lista_") + lista;
}

TiemposEscucha TiemposEscucha::delEntorno()
{
    TiemposEscucha t;
    t.latido = segundosDelEntorno("ZELVANTO_LATIDO_S", t.latido);
    t.esperaLatido = segundosDelEntorno("ZELVANTO_LATIDO_ESPERA_S", t.esperaLatido);
    return t;
}

EscuchaPrecios::EscuchaPrecios(Conexiones& conexiones, Mensajes& mensajes, Bitacora& bitacora, const CicloEnvio& ciclo,
                               TiemposEscucha tiempos, QObject* padre)
    : QObject(padre),
      conexiones_(conexiones),
      mensajes_(mensajes),
      bitacora_(bitacora),
      ciclo_(ciclo),
      tiempos_(tiempos),
      espera_(tiempos.reintentoInicial)
{
    reintento_.setSingleShot(true);
    plazoLatido_.setSingleShot(true);
    latido_.setInterval(tiempos_.latido);
    plazoLatido_.setInterval(tiempos_.esperaLatido);
    connect(&reintento_, &QTimer::timeout, this, &EscuchaPrecios::reintenta);
    connect(&latido_, &QTimer::timeout, this, &EscuchaPrecios::late);
    connect(&plazoLatido_, &QTimer::timeout, this, &EscuchaPrecios::revisaLatido);
}

// The listener's thread must be gone before anything it could call back into.
EscuchaPrecios::~EscuchaPrecios()
{
    escucha_.reset();
}

void EscuchaPrecios::activa()
{
    reintento_.stop();
    espera_ = tiempos_.reintentoInicial;
    // A company that did not open has nothing to listen to; its failure has been shown already.
    if (!conexiones_.LocalDB.abierta()) {
        cierra();
        return;
    }
    activada_ = true;
    reabreEmpresa_ = false;
    abre(true);
}

void EscuchaPrecios::escuchaEvento(const QString& evento)
{
    if (evento == evento_) {
        return;
    }
    evento_ = evento;
    if (escucha_) {
        abre(false);
    }
}

void EscuchaPrecios::cierra()
{
    reintento_.stop();
    const bool escuchaba = suelta();
    perdida_ = false;
    activada_ = false;
    if (escuchaba) {
        Q_EMIT estadoCambiado(false, QStringLiteral("escucha cerrada"));
    }
}

void EscuchaPrecios::abre(bool avisa)
{
    const int generacion = ++generacion_;
    std::unique_ptr<EscuchaEvento> nueva;
    try {
        nueva = std::make_unique<EscuchaEvento>(
            conexiones_.codigo(), conexiones_.DBB, ParametrosEventos(conexiones_.credenciales),
            QStringList{evento_, kLatido},
            [this, generacion](int evento, unsigned) {
                if (evento == kIndiceLatido) {
                    ++latidosRecibidos_;
                    QMetaObject::invokeMethod(
                        this, [this, generacion] { latidoRecibido(generacion); }, Qt::QueuedConnection);
                    return;
                }
                QMetaObject::invokeMethod(
                    this, [this] { Q_EMIT cambioDePrecio(); }, Qt::QueuedConnection);
            },
            [this, generacion](const QString& motivo) {
                QMetaObject::invokeMethod(
                    this, [this, generacion, motivo] { perdidaAvisada(generacion, motivo); }, Qt::QueuedConnection);
            });
    } catch (const std::exception& e) {
        // Said once for the attempt; the retries that follow are in the log and the status line.
        if (avisa) {
            MuestraErrorAlConectar(mensajes_, e);
        }
        pierde(TextoDeError(e));
        return;
    }
    // The new one listens already: the old one may go. It counts as listening once its first
    // heartbeat, posted now, comes back.
    escucha_ = std::move(nueva);
    probando_ = true;
    plazoLatido_.stop();
    latido_.start();
    late();
}

void EscuchaPrecios::latidoRecibido(int generacion)
{
    if (generacion != generacion_ || !probando_) {
        return;
    }
    probando_ = false;
    plazoLatido_.stop();
    espera_ = tiempos_.reintentoInicial;
    Q_EMIT estadoCambiado(true, {});
    if (perdida_) {
        perdida_ = false;
        guardaLog(QStringLiteral("Escucha de cambios de precio restablecida."));
        Q_EMIT restablecida();
    }
}

bool EscuchaPrecios::suelta()
{
    // Whatever the released listener still has queued is ignored from now on.
    ++generacion_;
    const bool escuchaba = escucha_ != nullptr && !probando_;
    escucha_.reset();
    probando_ = false;
    latido_.stop();
    plazoLatido_.stop();
    return escuchaba;
}

void EscuchaPrecios::pierde(const QString& motivo)
{
    const bool escuchaba = suelta();
    if (!perdida_) {
        perdida_ = true;
        espera_ = tiempos_.reintentoInicial;
        guardaLog(QStringLiteral("Escucha de cambios de precio perdida: ") + motivo);
    }
    if (escuchaba) {
        Q_EMIT estadoCambiado(false, motivo);
    }
    reintento_.start(espera_);
    espera_ = std::min(espera_ * 2, tiempos_.reintentoMaximo);
}

void EscuchaPrecios::perdidaAvisada(int generacion, const QString& motivo)
{
    // A listener that was replaced or let go meanwhile has nothing left to say.
    if (generacion == generacion_ && escucha_ != nullptr) {
        pierde(motivo);
    }
}

void EscuchaPrecios::reintenta()
{
    Conexiones& c = conexiones_;
    if (!activada_) {
        return;
    }
    // Reconnecting under a running cycle would pull its transactions away: after it, then.
    if (ciclo_.enCiclo()) {
        reintento_.start(espera_);
        return;
    }
    // The company connection went down with the server: the cycles need it back as much. One that
    // was closed on purpose (a refused access) stays closed.
    if (c.LocalDB.abierta() && !c.LocalDB.responde()) {
        reabreEmpresa_ = true;
    }
    if (reabreEmpresa_) {
        try {
            c.Reconecta(c.LocalDB, true, true);
            reabreEmpresa_ = false;
        } catch (const std::exception&) {
            pierde(QStringLiteral("la base de datos de la empresa no responde"));
            return;
        }
    }
    abre(false);
}

void EscuchaPrecios::late()
{
    // The heartbeat before is still on its way: its deadline stands. With the company closed on
    // purpose there is nothing to post it through, and nothing was lost.
    if (escucha_ == nullptr || plazoLatido_.isActive() || !conexiones_.LocalDB.abierta()) {
        return;
    }
    if (!escucha_->vivo()) {
        pierde(escucha_->motivo());
        return;
    }
    latidosAntes_ = latidosRecibidos_.load();
    try {
        PublicaEvento(conexiones_.LocalDB, kLatido);
    } catch (const std::exception& e) {
        pierde(QStringLiteral("no se pudo publicar el latido: ") + TextoDeError(e));
        return;
    }
    plazoLatido_.start();
}

void EscuchaPrecios::revisaLatido()
{
    if (escucha_ != nullptr && latidosRecibidos_.load() == latidosAntes_) {
        pierde(QStringLiteral("el latido no volvió en %1 s")
                   .arg(static_cast<double>(tiempos_.esperaLatido.count()) / 1000.0));
    }
}

void EscuchaPrecios::compruebaAhora()
{
    if (escucha_ == nullptr) {
        return;
    }
    if (conexiones_.LocalDB.abierta() && !conexiones_.LocalDB.responde()) {
        pierde(QStringLiteral("la base de datos de la empresa no responde"));
    } else if (!escucha_->vivo()) {
        pierde(escucha_->motivo());
    }
}

void EscuchaPrecios::guardaLog(const QString& linea)
{
    if (const std::optional<QString> aviso = bitacora_.GuardaLogSinDetener(linea)) {
        mensajes_.Mensaje(*aviso, kAvisoDelSistema, Icono::Informacion);
    }
}

}  // namespace zelvanto
