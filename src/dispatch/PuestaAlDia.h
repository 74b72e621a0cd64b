#pragma once

#include "dispatch/AjustesEnvio.h"
#include "estado/ValoresEstado.h"
#include "platform/PruebaTcp.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zelvanto {

class AlmacenLocal;
class BibliotecaBascula;
class Bitacora;
class CodigoAnsi;
class LogPantalla;

// The scales that lack part of the record (switched off, failing, replaced, owing the daily whole
// send) made whole by themselves, off the path of the price changes: each scale due gets a round of
// its own, a send of what it lacks on a thread of its own, recorded on the caller's thread once its
// conversation ends, so that a slow or hung scale holds nobody else. A scale that does not answer is
// tried again later, waiting twice as long each time up to a limit (on a monotonic clock: a clock
// set back holds nobody out). One that could not be connected to (switched off, unplugged, off the
// network) is knocked on meanwhile, a bare connection every few seconds, and tried as soon as it
// takes one, its wait begun anew. Rounds send the record's lines only once a cycle of this process
// has recorded them (AlmacenLocal::registroAlDia): a scale may hold newer prices than the record.
class PuestaAlDia {
public:
    struct Esperas {
        std::chrono::milliseconds primera{30000};
        std::chrono::milliseconds maxima{600000};
        std::chrono::milliseconds llamada{5000};
    };

    PuestaAlDia(BibliotecaBascula& bascula, AlmacenLocal& almacen, LogPantalla& log, Bitacora& bitacora,
                const CodigoAnsi& codigo, Esperas esperas, std::function<QDateTime()> ahora);
    // A round still running goes on alone until the program ends: it holds nothing of this object.
    ~PuestaAlDia();
    PuestaAlDia(const PuestaAlDia&) = delete;
    PuestaAlDia& operator=(const PuestaAlDia&) = delete;

    // One look: each round whose conversation ended is recorded; each scale due with no round
    // running gets one, with these settings (only while only changes are sent: else every cycle sends
    // everything to every scale). Never throws: what fails is said once until it works again.
    void revisa(const AjustesEnvio& ajustes);
    // The scales a round is sending to now: a cycle leaves them out.
    QStringList enCurso() const;
    bool ocupada() const { return !rondas_.empty(); }
    // Nothing sent, knocked on or waited for: only a cycle, another program or a new scale list can
    // make a scale lack something now, so the looks may be rarer.
    bool enReposo() const { return rondas_.empty() && !hiloLlamada_.joinable() && reintentos_.isEmpty(); }
    // The next look starts a round for every scale that lacks something, waiting or not.
    void reintentaYa() { reintentos_.clear(); }

private:
    using Reloj = std::chrono::steady_clock;
    struct Ronda;
    struct EnCurso {
        std::shared_ptr<Ronda> ronda;
        std::thread hilo;
    };
    void empieza(const AjustesEnvio& ajustes);
    void termina(const QString& direccion, EnCurso& enCurso);
    void esperaMas(const QString& direccion, std::optional<DestinoTcp> sinConexion = {});
    void llama();
    void dice(const QString& linea);

    BibliotecaBascula& bascula_;
    AlmacenLocal& almacen_;
    LogPantalla& log_;
    Bitacora& bitacora_;
    const CodigoAnsi& codigo_;
    Esperas esperas_;
    std::function<QDateTime()> ahora_;
    // When each scale that did not answer is tried again, and how long it waited last.
    struct Reintento {
        Reloj::time_point cuando;
        std::chrono::milliseconds espera{0};
        // Where to knock while it waits, when it could not be connected to.
        std::optional<DestinoTcp> sinConexion;
    };
    QHash<QString, Reintento> reintentos_;
    // The knock in progress, on its own thread: bounded, it never holds the caller.
    struct Llamada;
    std::shared_ptr<Llamada> llamada_;
    std::thread hiloLlamada_;
    std::optional<Reloj::time_point> ultimaLlamada_;
    // The rounds under way, by the address of their scale.
    std::map<QString, EnCurso> rondas_;
    // A failure other than the store's has been said; said again once a look works.
    bool fallo_ = false;
};

}  // namespace zelvanto
