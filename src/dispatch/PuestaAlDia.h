#pragma once

#include "dispatch/AjustesEnvio.h"
#include "estado/ValoresEstado.h"
#include "platform/PruebaTcp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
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
// send) made whole by themselves, off the path of the price changes: a round sends every scale due
// what it lacks, on a thread of its own while cycles go on for the others, and records what came
// of it on the caller's thread. A scale that does not answer is tried again later, waiting twice as
// long each time up to a limit; one that answers is made whole at once. A scale that refused the
// connection (switched off) is knocked on meanwhile, a bare connection every few seconds, so that
// it is made whole as soon as it is back, not at the end of its wait.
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

    // One look: a round whose calls ended is recorded; when none runs, one starts for the scales due
    // with these settings (only while only changes are sent: else every cycle sends everything to
    // every scale). Never throws: what fails is said once until it works again.
    void revisa(const AjustesEnvio& ajustes);
    // The scales a round is sending to now: a cycle leaves them out.
    QStringList enCurso() const;
    bool ocupada() const { return hilo_.joinable(); }
    // Nothing sent, knocked on or waited for: only a cycle, another program or a new scale list can
    // make a scale lack something now, so the looks may be rarer.
    bool enReposo() const { return !hilo_.joinable() && !hiloLlamada_.joinable() && reintentos_.isEmpty(); }
    // The next look starts a round for every scale that lacks something, waiting or not.
    void reintentaYa() { reintentos_.clear(); }

private:
    struct Ronda;
    void empieza(const AjustesEnvio& ajustes);
    void termina();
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
        QDateTime cuando;
        std::chrono::milliseconds espera{0};
        // Where to knock while it waits, when it refused the connection.
        std::optional<DestinoTcp> apagada;
    };
    QHash<QString, Reintento> reintentos_;
    // The knock in progress, on its own thread: bounded, it never holds the caller.
    struct Llamada;
    std::shared_ptr<Llamada> llamada_;
    std::thread hiloLlamada_;
    QElapsedTimer relojLlamada_;
    std::shared_ptr<Ronda> ronda_;
    std::thread hilo_;
    bool fallo_ = false;
};

}  // namespace zelvanto
