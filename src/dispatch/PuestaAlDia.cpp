/*
 * Sends scales what they lack from the record, driven by repeated calls to revisa() on the
 * caller's thread. Each look first handles the knocks, then either records a finished round or
 * tries to start one. The caller's thread reads the store and prepares the calls; the round's
 * thread only makes them and leaves its outcome in the shared Ronda, which termina() turns into
 * deliveries, waits, states and history. The waits in reintentos_ tie it together: termina() sets
 * them, llama() cuts them short and empieza() skips the scales still inside one.
 */
#include "dispatch/PuestaAlDia.h"

#include "config/ArchivoBasculas.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/EnvioPorBascula.h"
#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/RegistroEnvios.h"
#include "notify/Bitacora.h"
#include "notify/LogPantalla.h"
#include "platform/Errores.h"
#include "platform/Rutas.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <utility>

namespace zelvanto {

namespace {

// A knock on a scale that was off: a scale on the shop's network accepts well within it.
constexpr int kPlazoLlamadaMs = 1000;

}  // namespace

// What a round's thread shares with the caller: only the round itself, never the caller.
struct PuestaAlDia::Ronda {
    Ronda(BibliotecaBascula& bascula, const CodigoAnsi& codigo)
        : envio(bascula, codigo, kCarpetaEnvios, QStringLiteral("puesta-"))
    {
    }
    EnvioPorBascula envio;
    BibliotecaBascula::LlamadaPorArchivos llamada;
    // Set last by the round's thread. The caller reads error and the outcome only after seeing it
    // true, so neither needs a lock.
    std::atomic<bool> hecha{false};
    std::exception_ptr error;
    // The record's generation and lines the round sends.
    qint64 generacion = 0;
    qint64 lineas = 0;
    QStringList listadas;
    QStringList direcciones;
    QDateTime inicio;
    QElapsedTimer reloj;
    // The calls' own time, not until the next look records them.
    std::atomic<qint64> duracionMs{0};
};

// One knock, shared by its thread and the caller. The three lists go by the same index: motivos[i]
// is the answer for direcciones[i], and an empty one counts as a connection accepted.
struct PuestaAlDia::Llamada {
    std::vector<DestinoTcp> destinos;
    QStringList direcciones;
    std::vector<QString> motivos;
    std::atomic<bool> hecha{false};
};

PuestaAlDia::PuestaAlDia(BibliotecaBascula& bascula, AlmacenLocal& almacen, LogPantalla& log, Bitacora& bitacora,
                         const CodigoAnsi& codigo, Esperas esperas, std::function<QDateTime()> ahora)
    : bascula_(bascula),
      almacen_(almacen),
      log_(log),
      bitacora_(bitacora),
      codigo_(codigo),
      esperas_(esperas),
      ahora_(std::move(ahora))
{
}

PuestaAlDia::~PuestaAlDia()
{
    // A knock is bounded: waited for.
    if (hiloLlamada_.joinable()) {
        hiloLlamada_.join();
    }
    if (!hilo_.joinable()) {
        return;
    }
    // A finished round has left its thread with nothing more to do, so the join returns at once.
    if (ronda_ && ronda_->hecha) {
        hilo_.join();
    } else {
        // A scale that never answers would hold the program's end for its whole time-out; what the
        // round leaves unrecorded is sent again by the next program.
        hilo_.detach();
    }
}

QStringList PuestaAlDia::enCurso() const
{
    return ronda_ ? ronda_->direcciones : QStringList();
}

void PuestaAlDia::dice(const QString& linea)
{
    log_.agrega(linea);
    (void)bitacora_.GuardaLogSinDetener(linea);
}

void PuestaAlDia::revisa(const AjustesEnvio& ajustes)
{
    try {
        // Goes before empieza(), so a scale that has just accepted a knock is already due when
        // this same look picks the scales.
        llama();
        if (hilo_.joinable()) {
            if (ronda_->hecha) {
                termina();
            }
            // One round at a time: a look that finds one running, or has just recorded it, starts
            // no other. The next look does.
            return;
        }
        empieza(ajustes);
        // Reached only when empieza() came through without throwing; the return above leaves the
        // flag as it was.
        fallo_ = false;
    } catch (const std::exception& e) {
        almacen_.apartaSiDanado(e);
        if (!std::exchange(fallo_, true)) {
            dice(QStringLiteral("No se pudo poner al día a las básculas que les falta algo: ") + TextoDeError(e));
        }
    }
}

void PuestaAlDia::llama()
{
    if (hiloLlamada_.joinable()) {
        if (!llamada_->hecha) {
            return;
        }
        hiloLlamada_.join();
        const QDateTime ahora = ahora_();
        for (size_t i = 0; i < llamada_->motivos.size(); ++i) {
            // The entry may have gone while the knock ran, since reintentaYa() clears them all;
            // then there is no wait left to shorten.
            const auto r = reintentos_.find(llamada_->direcciones[static_cast<qsizetype>(i)]);
            if (llamada_->motivos[i].isEmpty() && r != reintentos_.end()) {
                // Only the moment changes. The length of the wait stays, so if the send fails
                // after all, the next wait doubles from there instead of starting over.
                r->cuando = ahora;
            }
        }
    }
    // Counted from the start of the last knock, not its end; the clock is invalid until the first
    // one.
    if (relojLlamada_.isValid() && relojLlamada_.elapsed() < esperas_.llamada.count()) {
        return;
    }
    const QDateTime ahora = ahora_();
    auto llamada = std::make_shared<Llamada>();
    for (auto r = reintentos_.cbegin(); r != reintentos_.cend(); ++r) {
        // A scale whose wait is over needs no knock: empieza() already takes it as due.
        if (r->apagada && r->cuando > ahora) {
            llamada->destinos.push_back(*r->apagada);
            llamada->direcciones.append(r.key());
        }
    }
    if (llamada->destinos.empty()) {
        return;
    }
    relojLlamada_.start();
    llamada_ = llamada;
    // The thread holds its own reference to the knock and touches nothing of this object. It fills
    // motivos before raising hecha, the order the caller relies on.
    hiloLlamada_ = std::thread([llamada] {
        llamada->motivos = PruebaConexionesTcp(llamada->destinos, kPlazoLlamadaMs);
        llamada->hecha = true;
    });
}

void PuestaAlDia::empieza(const AjustesEnvio& ajustes)
{
    // With everything sent on each cycle there is nothing a scale lacks for long.
    if (!ajustes.soloCambios || ajustes.listaGuardada.isEmpty()) {
        return;
    }
    const std::vector<EntradaBascula> entradas = EntradasArchivoBasculas(kArchivoBasculas, codigo_);
    if (entradas.empty() || !bascula_.admiteEnvioPorBascula()) {
        return;
    }
    const QDateTime ahora = ahora_();
    std::vector<QString> direcciones;
    std::map<QString, EntradaBascula> porDireccion;
    for (const EntradaBascula& e : entradas) {
        const QString d = e.direccion();
        const auto r = reintentos_.constFind(d);
        // An address listed twice is taken once, with its first entry, so one round never counts
        // the same scale as two.
        if ((r == reintentos_.cend() || r->cuando <= ahora) && porDireccion.emplace(d, e).second) {
            direcciones.push_back(d);
        }
    }
    RegistroEnvios registro(almacen_);
    const RegistroEnvios::Debidas debidas =
        registro.debidas(ajustes.empresa, ajustes.listaGuardada, direcciones, ajustes.aplicar);
    if (debidas.basculas.empty()) {
        return;
    }
    auto ronda = std::make_shared<Ronda>(bascula_, codigo_);
    ronda->generacion = debidas.generacion;
    ronda->lineas = debidas.lineas;
    ronda->inicio = ahora;
    ronda->reloj.start();
    // Every scale in the list, those still waiting included: the round's results name only some of
    // them, so registraEnvio() gets the whole list beside them.
    for (const EntradaBascula& e : entradas) {
        ronda->listadas.append(e.direccion());
    }
    // Whole sends share one call; the scales that hold the same older generation another.
    std::vector<EntradaBascula> completas;
    // Keyed by the generation each scale holds: two scales at generation 7 and one at 9 make two
    // groups.
    std::map<qint64, std::vector<EntradaBascula>> atrasadas;
    for (const RegistroEnvios::Debida& d : debidas.basculas) {
        ronda->direcciones.append(d.direccion);
        if (d.envio == EnvioBascula::Pendientes) {
            atrasadas[d.desde].push_back(porDireccion.at(d.direccion));
        } else {
            completas.push_back(porDireccion.at(d.direccion));
        }
    }
    if (!completas.empty()) {
        ronda->envio.agrega(EnvioBascula::Completo, completas, QStringLiteral("completo"),
                            ajustes.aplicar ? QStringLiteral("A|") : QStringLiteral("M|"),
                            [&registro](const auto& cada) { return registro.todas(cada); });
    }
    ronda->envio.agregaAtrasadas(registro, atrasadas);
    ronda_ = ronda;
    if (!ronda->envio.hayLlamadas()) {
        // Nothing to send to any of them (a key left with "Borrar y reinsertar" off): they hold it.
        ronda->hecha = true;
        termina();
        return;
    }
    ronda->llamada = bascula_.llamadaPorArchivos();
    hilo_ = std::thread([ronda] {
        // An exception leaving a std::thread would end the program. It is kept here, and termina()
        // throws it again on the caller's thread.
        try {
            ronda->envio.envia(ronda->llamada);
        } catch (...) {
            ronda->error = std::current_exception();
        }
        ronda->duracionMs = ronda->reloj.elapsed();
        ronda->hecha = true;
    });
}

void PuestaAlDia::termina()
{
    if (hilo_.joinable()) {
        hilo_.join();
    }
    // Let go before anything below can throw: enCurso() is empty again and the next look can start
    // a new round.
    const std::shared_ptr<Ronda> ronda = std::exchange(ronda_, nullptr);
    const QDateTime ahora = ahora_();
    const auto esperaMas = [this, &ahora](const QString& direccion, std::optional<DestinoTcp> apagada = {}) {
        Reintento& r = reintentos_[direccion];
        // A new entry starts at zero, which the clamp raises to the first wait. With the default
        // waits the failures in a row give 30, 60, 120, 240, 480 and then 600 seconds, where it
        // stays.
        r.espera = std::clamp(r.espera * 2, esperas_.primera, esperas_.maxima);
        r.cuando = ahora.addMSecs(r.espera.count());
        // Replaced each time, so a scale that refused once and later fails in another way is no
        // longer knocked on.
        r.apagada = std::move(apagada);
    };
    if (ronda->error) {
        // The waits are set before the throw; without them these scales would be due again at the
        // very next look.
        for (const QString& d : ronda->direcciones) {
            esperaMas(d);
        }
        std::rethrow_exception(ronda->error);
    }
    const EnvioPorBascula::Resultado r = ronda->envio.resultado();
    if (r.sinResultados) {
        for (const QString& d : ronda->direcciones) {
            esperaMas(d);
        }
        throw Error(QStringLiteral("la librería de básculas no dio el resultado de cada báscula: ") +
                    r.sinResultados->value_or(QStringLiteral("sin archivo de resultados")));
    }
    // Recorded against the generation and line count taken when the round began, since cycles may
    // have moved the record on meanwhile. The addresses given back get their own message below
    // instead of the one for a scale made whole.
    const std::vector<QString> cortas =
        RegistroEnvios(almacen_).entregadasEn(ronda->generacion, ronda->lineas, r.entregas);
    // Ends the wait of each scale that took a delivery. The loop below comes after it and may set
    // a wait again.
    for (const EntregaBascula& e : r.entregas) {
        reintentos_.remove(e.direccion);
    }
    for (const ResultadoBascula& b : r.basculas) {
        if (b.estado == EstadoBascula::Rechazada) {
            // Only a refused connection leaves an address to knock on; after any other failure the
            // scale just waits its time out.
            esperaMas(b.direccion(), DestinoTcp{b.ip, b.puerto});
        } else if (b.estado != EstadoBascula::Ok) {
            esperaMas(b.direccion());
        } else if (std::find(cortas.begin(), cortas.end(), b.direccion()) == cortas.end()) {
            dice(QStringLiteral("La báscula %1 (%2) respondió y recibió lo que le faltaba.")
                     .arg(b.entrada, b.direccion()));
        }
    }
    for (const QString& c : cortas) {
        dice(TextoBasculaCorta(c));
    }
    if (r.basculas.empty()) {
        return;
    }
    EstadosBasculas(almacen_).registraEnvio(r.basculas, ronda->listadas, ahora);
    // In the history only when a scale was made whole: a scale that stays off is its state's to tell.
    if (std::none_of(r.basculas.begin(), r.basculas.end(),
                     [](const ResultadoBascula& b) { return b.estado == EstadoBascula::Ok; })) {
        return;
    }
    CicloRegistrado c;
    c.inicio = ronda->inicio;
    c.duracionMs = ronda->duracionMs;
    c.origen = OrigenCiclo::PuestaAlDia;
    c.completo = ronda->envio.todoCompleto();
    c.enviados = ronda->envio.lineasEnviadas();
    // One failing scale is enough: two good and one refused give ErrorBascula, though the round
    // still enters the history for the two.
    c.fin = std::all_of(r.basculas.begin(), r.basculas.end(),
                        [](const ResultadoBascula& b) { return b.estado == EstadoBascula::Ok; })
                ? FinCiclo::Terminado
                : FinCiclo::ErrorBascula;
    c.basculas = r.basculas;
    HistorialCiclos(almacen_).registra(c);
}

}  // namespace zelvanto
