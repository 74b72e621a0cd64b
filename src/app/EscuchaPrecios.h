#pragma once

#include "db/EscuchaEvento.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace zelvanto {

class Bitacora;
class CicloEnvio;
class Conexiones;
class Mensajes;

// How the listener proves that it still hears, and how it comes back.
struct TiemposEscucha {
    // Its own heartbeat event is posted this often on the company connection...
    std::chrono::milliseconds latido{30000};
    // ...and must come back within this: a lost channel is noticed within the sum of both.
    std::chrono::milliseconds esperaLatido{10000};
    // After a loss, retries start at this delay and double up to the last.
    std::chrono::milliseconds reintentoInicial{1000};
    std::chrono::milliseconds reintentoMaximo{60000};

    // Defaults, or ZELVANTO_LATIDO_S and ZELVANTO_LATIDO_ESPERA_S (whole seconds, 1 to 3600).
    static TiemposEscucha delEntorno();
};

// The price-change listener of the company database, kept alive for an unattended run. A channel
// that breaks without a word (a server restarted or killed, a database shut down and brought back)
// is found by a heartbeat of its own that must come back, a ping, or the client library's empty
// delivery; it then retries on a fresh attachment, and when it hears again it says so, since the
// price changes committed meanwhile were never announced.
// The price trigger's events: the one every change posts, and the one of the list that changed
// (from schema "000005" on).
QString EventoGeneral();
QString EventoDeLista(const QString& lista);

class EscuchaPrecios : public QObject {
    Q_OBJECT

public:
    EscuchaPrecios(Conexiones& conexiones, Mensajes& mensajes, Bitacora& bitacora, const CicloEnvio& ciclo,
                   TiemposEscucha tiempos, QObject* padre = nullptr);
    ~EscuchaPrecios() override;
    EscuchaPrecios(const EscuchaPrecios&) = delete;
    EscuchaPrecios& operator=(const EscuchaPrecios&) = delete;

    // (Re)opens the listener on the company database. A new listener takes over before the old one
    // is let go, so no change falls between them; a failure is shown once and retried without a box.
    void activa();
    // The price trigger's event to listen to: the general one, "Zelvanto", or the one of a price
    // list, which only that list's changes post. A change while listening opens the listener again.
    void escuchaEvento(const QString& evento);
    const QString& evento() const { return evento_; }
    // Lets the listener go and stops retrying.
    void cierra();
    // Registered on the company database (its first heartbeat may still be on its way).
    bool escuchando() const { return escucha_ != nullptr; }
    // Checks the channel now (after a cycle that failed, the server may be gone).
    void compruebaAhora();

Q_SIGNALS:
    // The price trigger's event arrived.
    void cambioDePrecio();
    // Listening again, its heartbeat back, after a loss (or after a first opening that failed).
    void restablecida();
    // The listener started hearing (its first heartbeat came back) or stopped; `motivo` says why.
    void estadoCambiado(bool escuchando, const QString& motivo);

private:
    // `avisa`: a failure is shown in a box (the first attempt of an activation, not its retries).
    void abre(bool avisa);
    void latidoRecibido(int generacion);
    // Lets the listener go and stops its heartbeat; true when it was hearing.
    bool suelta();
    void pierde(const QString& motivo);
    void perdidaAvisada(int generacion, const QString& motivo);
    void reintenta();
    void late();
    void revisaLatido();
    void guardaLog(const QString& linea);

    Conexiones& conexiones_;
    Mensajes& mensajes_;
    Bitacora& bitacora_;
    const CicloEnvio& ciclo_;
    TiemposEscucha tiempos_;
    std::unique_ptr<EscuchaEvento> escucha_;
    // Tells a late word of a replaced listener from one of the current listener.
    int generacion_ = 0;
    // Activated on a company, and not closed since: a loss is worth retrying.
    bool activada_ = false;
    QString evento_ = EventoGeneral();
    bool perdida_ = false;
    // The company connection went down with the server: the retries bring it back too.
    bool reabreEmpresa_ = false;
    // Registered, its first heartbeat not back yet.
    bool probando_ = false;
    std::chrono::milliseconds espera_;
    QTimer reintento_;
    QTimer latido_;
    QTimer plazoLatido_;
    // Counted on the listener's thread, read here: a heartbeat counts when it arrives, even while a
    // long cycle keeps the queued calls waiting.
    std::atomic<unsigned> latidosRecibidos_{0};
    unsigned latidosAntes_ = 0;
};

}  // namespace zelvanto
