#include "estado/RegistroEnvios.h"

#include "estado/AlmacenLocal.h"
#include "platform/Errores.h"
#include "platform/Sqlite.h"

#include <QDateTime>

namespace zelvanto {

namespace {

// Two independent hashes of a line's UTF-8 bytes: equal lines always match, and different ones
// match by chance about once in 2^128.
std::pair<size_t, size_t> HuellaDe(QByteArrayView utf8)
{
    // The seeds must differ: with equal ones both halves would be the same value and the pair no
    // stronger than one hash.
    return {qHash(utf8, size_t{0x9E3779B97F4A7C15ULL}), qHash(utf8, size_t{0xC2B2AE3D27D4EB4FULL})};
}

// What is known of each scale that took a send: the columns EntregaDe reads.
constexpr const char* kEntregas =
    "SELECT e.direccion, e.generacion, e.completo_debido, e.ultimo_completo, b.falla_desde "
    "FROM entrega e LEFT JOIN bascula b ON b.direccion = e.direccion";

EntregaConocida EntregaDe(const SentenciaSqlite& q)
{
    return {q.entero(1), q.entero(2) != 0, MomentoDe(q.texto(3)), MomentoDe(q.texto(4))};
}

// The record's identity and generations: the columns EsDe reads, then its generation and the last one
// a key left it in.
constexpr const char* kConfirmacion =
    "SELECT empresa, lista, ajustes, generacion, generacion_salida FROM confirmacion WHERE id = 1";

bool EsDe(const SentenciaSqlite& q, const IdentidadRegistro& i)
{
    return q.texto(0) == i.empresa && q.texto(1) == i.lista && q.texto(2) == i.ajustes;
}

// Each line the statement gives; how many.
qint64 CadaContenido(SentenciaSqlite& q, const std::function<void(const QString&)>& cada)
{
    qint64 n = 0;
    while (q.paso()) {
        cada(q.texto(0));
        ++n;
    }
    return n;
}

qint64 LineasCambiadasDesde(BaseSqlite& b, qint64 desde, const std::function<void(const QString&)>& cada)
{
    SentenciaSqlite q(b, "SELECT contenido FROM envio_confirmado WHERE generacion > ?1 ORDER BY clave");
    q.pon(1, desde);
    return CadaContenido(q, cada);
}

}  // namespace

EnvioBascula EnvioSegun(const std::optional<EntregaConocida>& e, qint64 generacion, qint64 salida,
                        const ReglaCompleto& regla)
{
    // Only a whole send takes a key off a scale, and only when it empties the table first.
    if (!e || e->completoDebido || e->generacion > generacion || (regla.aplicar && salida > e->generacion)) {
        return EnvioBascula::Completo;
    }
    // Once a day every scale takes everything, with that day's shelf-life dates.
    if (regla.diario.isValid() && (!e->ultimoCompleto.isValid() || e->ultimoCompleto < regla.diario)) {
        return EnvioBascula::Completo;
    }
    if (regla.ausenteDesde.isValid() && e->fallaDesde.isValid() && e->fallaDesde < regla.ausenteDesde) {
        return EnvioBascula::Completo;
    }
    return e->generacion == generacion ? EnvioBascula::Cambios : EnvioBascula::Pendientes;
}

bool RegistroEnvios::confirmado(const IdentidadRegistro& identidad)
{
    SentenciaSqlite q(almacen_.base(), kConfirmacion);
    return q.paso() && EsDe(q, identidad);
}

QHash<QString, QString> RegistroEnvios::lineasConfirmadas()
{
    SentenciaSqlite q(almacen_.base(), "SELECT clave, contenido FROM envio_confirmado");
    QHash<QString, QString> r;
    while (q.paso()) {
        r.insert(q.texto(0), q.texto(1));
    }
    return r;
}

RegistroEnvios::Debidas RegistroEnvios::debidas(const IdentidadRegistro& identidad,
                                                const std::vector<QString>& direcciones, const ReglaCompleto& regla)
{
    BaseSqlite& b = almacen_.base();
    // One view of the record: a cycle of this process never runs meanwhile, a reader's may not mix.
    const InstantaneaSqlite vista(b);
    Debidas d;
    SentenciaSqlite c(b, kConfirmacion);
    if (!c.paso() || !EsDe(c, identidad)) {
        return d;
    }
    d.generacion = c.entero(3);
    const qint64 salida = c.entero(4);
    SentenciaSqlite e(b, QByteArray(kEntregas).append(" WHERE e.direccion = ?1").constData());
    for (const QString& direccion : direcciones) {
        e.reinicia();
        e.pon(1, direccion);
        std::optional<EntregaConocida> entrega;
        if (e.paso()) {
            entrega = EntregaDe(e);
        }
        const EnvioBascula envio = EnvioSegun(entrega, d.generacion, salida, regla);
        if (envio != EnvioBascula::Cambios) {  // it holds the record as it stands
            d.basculas.push_back({direccion, envio, entrega ? entrega->generacion : 0});
        }
    }
    // Counted only when some scale lacks something: the rounds look every few seconds.
    if (!d.basculas.empty()) {
        d.lineas = lineas();
    }
    return d;
}

RegistroEnvios::Debidas RegistroEnvios::debidasDelRegistro(const std::vector<QString>& direcciones)
{
    IdentidadRegistro identidad;
    {
        SentenciaSqlite c(almacen_.base(), kConfirmacion);
        if (!c.paso()) {
            return {};
        }
        identidad = {c.texto(0), c.texto(1), c.texto(2)};
    }
    return debidas(identidad, direcciones, {});
}

qint64 RegistroEnvios::todas(const std::function<void(const QString&)>& cada)
{
    SentenciaSqlite q(almacen_.base(), "SELECT contenido FROM envio_confirmado ORDER BY clave");
    return CadaContenido(q, cada);
}

qint64 RegistroEnvios::lineas()
{
    SentenciaSqlite n(almacen_.base(), "SELECT count(*) FROM envio_confirmado");
    n.paso();
    return n.entero(0);
}

qint64 RegistroEnvios::pendientes(qint64 desde, const std::function<void(const QString&)>& cada)
{
    return LineasCambiadasDesde(almacen_.base(), desde, cada);
}

void RegistroEnvios::olvidaEntregas() noexcept
{
    try {
        almacen_.base().ejecuta("DELETE FROM entrega");
        almacen_.ponOlvidoPendiente(false);
    } catch (const std::exception&) {
        almacen_.ponOlvidoPendiente(true);
    }
}

SesionRegistro::SesionRegistro(AlmacenLocal& almacen, IdentidadRegistro identidad)
    : almacen_(almacen), identidad_(std::move(identidad))
{
    BaseSqlite& b = almacen_.base();
    // A cycle's lines live for one cycle: in memory, never spilled to a file of their own.
    b.ejecuta(
        "PRAGMA temp_store = MEMORY;"
        "CREATE TEMP TABLE IF NOT EXISTS pendiente("
        "  clave TEXT PRIMARY KEY, orden INTEGER NOT NULL, contenido TEXT NOT NULL) WITHOUT ROWID;"
        "DELETE FROM temp.pendiente;");
    // The write lock from this reading to the record's writing, taken now (waiting for another
    // program that holds it): nobody writes in between, and nothing is read that is not written.
    b.ejecuta("BEGIN IMMEDIATE");
    abierta_ = true;
    try {
        inserta_ = std::make_unique<SentenciaSqlite>(
            b,
            "INSERT INTO temp.pendiente(clave, orden, contenido) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(clave) DO UPDATE SET orden = excluded.orden, contenido = excluded.contenido");
        quita_ = std::make_unique<SentenciaSqlite>(b, "DELETE FROM temp.pendiente WHERE clave = ?1");
        if (almacen_.olvidoPendiente()) {
            // A send went that the record does not hold, and the store could not be told then.
            b.ejecuta("DELETE FROM entrega");
        }
        SentenciaSqlite c(b, kConfirmacion);
        const bool hay = c.paso();
        registroValido_ = hay && EsDe(c, identidad_);
        generacionLeida_ = hay ? c.entero(3) : 0;
        generacionSalida_ = hay ? c.entero(4) : 0;
        if (!registroValido_) {
            return;
        }
        SentenciaSqlite q(b, "SELECT clave, contenido FROM envio_confirmado");
        while (q.paso()) {
            LineaDelCiclo& l = lineasCiclo_[q.texto(0)];
            l.confirmada = true;
            l.huella = HuellaDe(q.utf8(1));
        }
        SentenciaSqlite e(b, kEntregas);
        while (e.paso()) {
            entregas_.insert(e.texto(0), EntregaDe(e));
        }
    } catch (...) {
        inserta_.reset();
        quita_.reset();
        b.ejecuta("ROLLBACK");
        throw;
    }
}

SesionRegistro::~SesionRegistro()
{
    inserta_.reset();
    quita_.reset();
    if (!abierta_) {
        return;
    }
    try {
        almacen_.base().ejecuta("ROLLBACK");
    } catch (const std::exception&) {
        // SQLite has rolled back by itself when ROLLBACK fails
    }
}

void SesionRegistro::pendiente(const QString& clave, QStringView contenido)
{
    inserta_->reinicia();
    inserta_->pon(1, clave);
    inserta_->pon(2, ++orden_);
    inserta_->pon(3, contenido);
    inserta_->paso();
}

void SesionRegistro::agrega(QStringView clave, QStringView contenido)
{
    if (!abierta_) {
        throw Error(QStringLiteral("Líneas del registro local agregadas fuera de un ciclo"));
    }
    const QString k = clave.toString();
    LineaDelCiclo& l = lineasCiclo_[k];
    if (!l.vista) {
        l.vista = true;
        ++distintas_;
    }
    if (l.confirmada && l.huella == HuellaDe(contenido.toUtf8())) {
        // As in the record: nothing to send; an earlier line of this cycle for the key is undone.
        if (std::exchange(l.pendiente, false)) {
            quita_->reinicia();
            quita_->pon(1, k);
            quita_->paso();
        }
        return;
    }
    l.pendiente = true;
    pendiente(k, contenido);
}

void SesionRegistro::termina()
{
    if (!abierta_) {
        throw Error(QStringLiteral("Registro local terminado fuera de un ciclo"));
    }
    BaseSqlite& b = almacen_.base();
    bool cambia = !registroValido_;
    std::vector<QString> salen;
    for (auto l = lineasCiclo_.cbegin(); l != lineasCiclo_.cend(); ++l) {
        cambia = cambia || l->pendiente;
        if (l->confirmada && !l->vista) {
            salen.push_back(l.key());
        }
    }
    salidas_ = static_cast<qint64>(salen.size());
    cambia = cambia || salidas_ > 0;
    generacion_ = cambia ? generacionLeida_ + 1 : generacionLeida_;
    if (!registroValido_) {
        // Of another company, list or settings, or none: nothing a scale holds is known.
        b.ejecuta("DELETE FROM envio_confirmado; DELETE FROM entrega;");
        entregas_.clear();
    }
    SentenciaSqlite quita(b, "DELETE FROM envio_confirmado WHERE clave = ?1");
    for (const QString& clave : salen) {
        quita.reinicia();
        quita.pon(1, clave);
        quita.paso();
    }
    SentenciaSqlite pon(b,
                        "INSERT INTO envio_confirmado(clave, contenido, generacion) "
                        "SELECT clave, contenido, ?1 FROM temp.pendiente WHERE true "
                        "ON CONFLICT(clave) DO UPDATE SET contenido = excluded.contenido, "
                        "generacion = excluded.generacion");
    pon.pon(1, generacion_);
    pon.paso();
    if (salidas_ > 0 || !registroValido_) {
        generacionSalida_ = generacion_;
    }
    SentenciaSqlite c(b,
                      "INSERT OR REPLACE INTO confirmacion(id, empresa, lista, momento, generacion, "
                      "generacion_salida, ajustes) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6)");
    c.pon(1, identidad_.empresa);
    c.pon(2, identidad_.lista);
    c.pon(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    c.pon(4, generacion_);
    c.pon(5, generacionSalida_);
    c.pon(6, identidad_.ajustes);
    c.paso();
    // Still open when COMMIT fails, so that the destructor rolls it back.
    b.ejecuta("COMMIT");
    abierta_ = false;
    terminada_ = true;
    almacen_.ponOlvidoPendiente(false);
    almacen_.ponRegistroAlDia(true);
}

EnvioBascula SesionRegistro::envioPara(const QString& direccion, bool completo, const ReglaCompleto& regla) const
{
    if (completo || !terminada_ || !registroValido_) {
        return EnvioBascula::Completo;
    }
    const auto e = entregas_.constFind(direccion);
    return EnvioSegun(e == entregas_.cend() ? std::nullopt : std::optional<EntregaConocida>(*e), generacionLeida_,
                      generacionSalida_, regla);
}

qint64 SesionRegistro::cambios(const std::function<void(const QString&)>& cada)
{
    SentenciaSqlite q(almacen_.base(), "SELECT contenido FROM temp.pendiente ORDER BY orden");
    return CadaContenido(q, cada);
}

std::optional<qint64> SesionRegistro::generacionDe(const QString& direccion) const
{
    const auto e = entregas_.constFind(direccion);
    return e == entregas_.cend() ? std::nullopt : std::optional<qint64>(e->generacion);
}

qint64 SesionRegistro::pendientes(qint64 desde, const std::function<void(const QString&)>& cada)
{
    return LineasCambiadasDesde(almacen_.base(), desde, cada);
}

}  // namespace zelvanto
