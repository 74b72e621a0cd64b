#include "dispatch/PuestaAlDia.h"

#include "config/ArchivoBasculas.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/EnvioPorBascula.h"
#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/RegistroEnvios.h"
#include "estado/SalidasEnvio.h"
#include "notify/Bitacora.h"
#include "notify/LogPantalla.h"
#include "platform/Errores.h"
#include "platform/Rutas.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

namespace zelvanto {

namespace {

// A knock on a scale that could not be connected to: a scale on the shop's network accepts well
// within it.
constexpr int kPlazoLlamadaMs = 1000;

const QString kNoSePudo = QStringLiteral("No se pudo poner al día a las básculas que les falta algo: ");

// The scale's own part of its round's file names: letters, digits, dots and dashes only.
QString NombreDeArchivo(const QString& direccion)
{
    QString r = direccion;
    for (QChar& c : r) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-') {
            c = u'-';
        }
    }
    return r;
}

}  // namespace

// What a round's thread shares with the caller: only the round itself, never the caller.
struct PuestaAlDia::Ronda {
    Ronda(BibliotecaBascula& bascula, const CodigoAnsi& codigo, const QString& prefijo)
        : envio(bascula, codigo, kCarpetaEnvios, prefijo)
    {
    }
    EnvioPorBascula envio;
    BibliotecaBascula::LlamadaPorArchivos llamada;
    std::atomic<bool> hecha{false};
    std::exception_ptr error;
    // The record's generation and lines the round sends.
    qint64 generacion = 0;
    qint64 lineas = 0;
    QStringList listadas;
    QDateTime inicio;
    QElapsedTimer reloj;
    // The call's own time, not until the next look records it.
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
    for (auto& [direccion, enCurso] : rondas_) {
        if (!enCurso.hilo.joinable()) {
            continue;
        }
        if (enCurso.ronda->hecha) {
            enCurso.hilo.join();
        } else {
            // A scale that never answers would hold the program's end for its whole time-out; what
            // the round leaves unrecorded is sent again by the next program.
            enCurso.hilo.detach();
        }
    }
}

QStringList PuestaAlDia::enCurso() const
{
    QStringList r;
    for (const auto& [direccion, enCurso] : rondas_) {
        r.append(direccion);
    }
    return r;
}

void PuestaAlDia::dice(const QString& linea)
{
    log_.agrega(linea);
    (void)bitacora_.GuardaLogSinDetener(linea);
}

void PuestaAlDia::revisa(const AjustesEnvio& ajustes)
{
    try {
        llama();
        for (auto r = rondas_.begin(); r != rondas_.end();) {
            if (!r->second.ronda->hecha) {
                ++r;
                continue;
            }
            auto nodo = rondas_.extract(r++);
            termina(nodo.key(), nodo.mapped());
        }
        empieza(ajustes);
        fallo_ = false;
    } catch (const ErrorSqlite& e) {
        if (const std::optional<QString> texto = almacen_.fallo(kNoSePudo, e)) {
            dice(*texto);
        }
    } catch (const std::exception& e) {
        if (!std::exchange(fallo_, true)) {
            dice(kNoSePudo + TextoDeError(e));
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
        // It takes a connection again: tried at once, and its wait begins anew if it fails still.
        for (size_t i = 0; i < llamada_->motivos.size(); ++i) {
            if (llamada_->motivos[i].isEmpty()) {
                reintentos_.remove(llamada_->direcciones[static_cast<qsizetype>(i)]);
            }
        }
    }
    const Reloj::time_point ahora = Reloj::now();
    if (ultimaLlamada_ && ahora - *ultimaLlamada_ < esperas_.llamada) {
        return;
    }
    auto llamada = std::make_shared<Llamada>();
    for (auto r = reintentos_.cbegin(); r != reintentos_.cend(); ++r) {
        if (r->sinConexion && r->cuando > ahora) {
            llamada->destinos.push_back(*r->sinConexion);
            llamada->direcciones.append(r.key());
        }
    }
    if (llamada->destinos.empty()) {
        return;
    }
    ultimaLlamada_ = ahora;
    llamada_ = llamada;
    hiloLlamada_ = std::thread([llamada] {
        llamada->motivos = PruebaConexionesTcp(llamada->destinos, kPlazoLlamadaMs);
        llamada->hecha = true;
    });
}

void PuestaAlDia::esperaMas(const QString& direccion, std::optional<DestinoTcp> sinConexion)
{
    Reintento& r = reintentos_[direccion];
    r.espera = std::clamp(r.espera * 2, esperas_.primera, esperas_.maxima);
    r.cuando = Reloj::now() + r.espera;
    r.sinConexion = std::move(sinConexion);
}

void PuestaAlDia::empieza(const AjustesEnvio& ajustes)
{
    // With everything sent on each cycle there is nothing a scale lacks for long; and until a cycle
    // of this process recorded its lines, the record may be older than what the scales hold.
    if (!ajustes.soloCambios || ajustes.listaGuardada.isEmpty() || !almacen_.registroAlDia()) {
        return;
    }
    const std::vector<EntradaBascula> entradas = EntradasArchivoBasculas(kArchivoBasculas, codigo_);
    if (entradas.empty() || !bascula_.admiteEnvioPorBascula()) {
        return;
    }
    const Reloj::time_point ahora = Reloj::now();
    std::vector<QString> direcciones;
    std::map<QString, EntradaBascula> porDireccion;
    QStringList listadas;
    for (const EntradaBascula& e : entradas) {
        const QString d = e.direccion();
        listadas.append(d);
        const auto r = reintentos_.constFind(d);
        if ((r == reintentos_.cend() || r->cuando <= ahora) && !rondas_.contains(d) &&
            porDireccion.emplace(d, e).second) {
            direcciones.push_back(d);
        }
    }
    if (direcciones.empty()) {
        return;
    }
    RegistroEnvios registro(almacen_);
    RegistroEnvios::Debidas debidas = registro.debidas(ajustes.identidad(), direcciones, ajustes.regla());
    // A scale whose last send failed and that lacks nothing (it was off when it was only to be asked
    // what it holds) is asked again when it is due: it may be back, and replaced.
    if (debidas.generacion > 0) {
        for (const EstadoDeBascula& b : EstadosBasculas(almacen_).basculas()) {
            const bool debida =
                std::any_of(debidas.basculas.begin(), debidas.basculas.end(),
                            [&b](const RegistroEnvios::Debida& d) { return d.direccion == b.direccion; });
            if (b.estado != EstadoBascula::Ok && !debida && porDireccion.count(b.direccion) > 0) {
                debidas.basculas.push_back({b.direccion, EnvioBascula::Cambios, debidas.generacion});
                debidas.lineas = debidas.lineas > 0 ? debidas.lineas : registro.lineas();
            }
        }
    }
    const QDateTime momento = ahora_();
    for (const RegistroEnvios::Debida& d : debidas.basculas) {
        const EntradaBascula& entrada = porDireccion.at(d.direccion);
        auto ronda =
            std::make_shared<Ronda>(bascula_, codigo_, QStringLiteral("puesta-%1-").arg(NombreDeArchivo(d.direccion)));
        ronda->generacion = debidas.generacion;
        ronda->lineas = debidas.lineas;
        ronda->listadas = listadas;
        ronda->inicio = momento;
        ronda->reloj.start();
        if (d.envio == EnvioBascula::Cambios) {
            ronda->envio.agrega(
                EnvioBascula::Cambios, {entrada}, QStringLiteral("sondeo"), QStringLiteral("M|"),
                [](const auto&) { return qint64{0}; }, true);
        } else if (d.envio == EnvioBascula::Pendientes) {
            ronda->envio.agregaAtrasadas(
                [&registro](qint64 desde, const auto& cada) { return registro.pendientes(desde, cada); },
                {{d.desde, {entrada}}});
        } else {
            ronda->envio.agrega(EnvioBascula::Completo, {entrada}, QStringLiteral("completo"),
                                ajustes.aplicar ? QStringLiteral("A|") : QStringLiteral("M|"),
                                [&registro](const auto& cada) { return registro.todas(cada); });
        }
        EnCurso& enCurso = rondas_[d.direccion];
        enCurso.ronda = ronda;
        if (!ronda->envio.hayLlamadas()) {
            // Nothing to send to it (a key left with "Borrar y reinsertar" off): it holds it.
            ronda->hecha = true;
            continue;
        }
        SalidasEnvio(almacen_).empiezan({d.direccion}, ronda->generacion,
                                        static_cast<qint64>(QCoreApplication::applicationPid()), momento);
        ronda->llamada = bascula_.llamadaPorArchivos();
        enCurso.hilo = std::thread([ronda] {
            try {
                ronda->envio.envia(ronda->llamada);
            } catch (...) {
                ronda->error = std::current_exception();
            }
            ronda->duracionMs = ronda->reloj.elapsed();
            ronda->hecha = true;
        });
    }
}

void PuestaAlDia::termina(const QString& direccion, EnCurso& enCurso)
{
    if (enCurso.hilo.joinable()) {
        enCurso.hilo.join();
    }
    const std::shared_ptr<Ronda> ronda = enCurso.ronda;
    if (ronda->error) {
        esperaMas(direccion);
        std::rethrow_exception(ronda->error);
    }
    const EnvioPorBascula::Resultado r = ronda->envio.resultado();
    if (r.sinResultados) {
        esperaMas(direccion);
        throw Error(QStringLiteral("la librería de básculas no dio el resultado de cada báscula: ") +
                    r.sinResultados->value_or(QStringLiteral("sin archivo de resultados")));
    }
    const SalidasRegistradas registradas =
        SalidasEnvio(almacen_).registra(r.salidas, ronda->generacion, ronda->lineas, ronda->listadas, ahora_());
    for (const SalidaBascula& s : r.salidas) {
        if (s.bien()) {
            reintentos_.remove(s.direccion);
            continue;
        }
        const ResultadoBascula& b = *s.resultado;
        esperaMas(s.direccion,
                  NoConecto(b.estado) ? std::optional<DestinoTcp>(DestinoTcp{b.ip, b.puerto}) : std::nullopt);
    }
    for (const QString& c : registradas.cortas) {
        dice(TextoBasculaCorta(c));
    }
    for (const SalidaBascula& s : r.salidas) {
        if (std::find(registradas.cortasTrasCompleto.begin(), registradas.cortasTrasCompleto.end(), s.direccion) !=
            registradas.cortasTrasCompleto.end()) {
            dice(TextoBasculaCortaTrasCompleto(s.direccion, s.resultado->articulos.value_or(0), ronda->lineas));
        }
    }
    // In the history only when a scale was made whole: a scale that stays off is its state's to tell.
    if (r.basculas.empty() || r.basculas.front().estado != EstadoBascula::Ok) {
        return;
    }
    const ResultadoBascula& b = r.basculas.front();
    const bool corta =
        std::find(registradas.cortas.begin(), registradas.cortas.end(), b.direccion()) != registradas.cortas.end();
    if (ronda->envio.lineasEnviadas() == 0) {
        // Only asked what it holds: back, and nothing is missing but what its count may tell.
        if (!corta) {
            dice(QStringLiteral("La báscula %1 (%2) responde de nuevo y tiene lo último.")
                     .arg(b.entrada, b.direccion()));
        }
        return;
    }
    if (!corta) {
        dice(QStringLiteral("La báscula %1 (%2) respondió y recibió lo que le faltaba.").arg(b.entrada, b.direccion()));
    }
    CicloRegistrado c;
    c.inicio = ronda->inicio;
    c.duracionMs = ronda->duracionMs;
    c.origen = OrigenCiclo::PuestaAlDia;
    c.completo = ronda->envio.todoCompleto();
    c.enviados = ronda->envio.lineasEnviadas();
    c.fin = FinCiclo::Terminado;
    c.basculas = r.basculas;
    HistorialCiclos(almacen_).registra(c);
}

}  // namespace zelvanto
