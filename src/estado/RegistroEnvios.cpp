/*
 * Decides what each scale is sent by comparing generation numbers: the record's lines carry the
 * generation they last changed in, and each scale's row the generation it took. During a cycle,
 * incoming lines are checked against fingerprints in memory, and the differing ones wait in
 * temp.pendiente until terminaLineas() merges them into envio_confirmado and commits the
 * transaction that empiezaLineas() opened. Deliveries are then noted in transactions of their own.
 * debidas(), todas() and entregadasEn() work from the stored tables, without the cycle's members.
 * A failed step of the cycle sets completoPendiente_, which stays set until entregadas() succeeds.
 */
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

// Each scale that answered holds generation `generacion`, unless it holds fewer items than the
// record's `lineas`: then it owes a whole send, and is returned. A generation never goes back.
std::vector<QString> GuardaEntregas(BaseSqlite& b, qint64 generacion, qint64 lineas,
                                    const std::vector<EntregaBascula>& entregas)
{
    // A partial send moves the generation but keeps a debt: a row at 7 that owes a whole send
    // becomes 8 and still owes it, and only a Completo clears it. A late answer for 6 over a
    // stored 7 changes nothing, debt included.
    SentenciaSqlite pon(b,
                        "INSERT INTO entrega(direccion, generacion, completo_debido) VALUES (?1, ?2, 0) "
                        "ON CONFLICT(direccion) DO UPDATE SET generacion = excluded.generacion, "
                        "completo_debido = CASE WHEN ?3 THEN 0 ELSE completo_debido END "
                        "WHERE excluded.generacion >= entrega.generacion");
    SentenciaSqlite quita(b, "DELETE FROM entrega WHERE direccion = ?1");
    std::vector<QString> cortas;
    for (const EntregaBascula& e : entregas) {
        // With `lineas` 100, a scale reporting 98 loses its row, which EnvioSegun() reads as
        // nothing known. One reporting 103 is accepted, since keys that left the record can remain
        // on it, and so is one that reports no count.
        if (e.articulos && *e.articulos < lineas) {
            quita.reinicia();
            quita.pon(1, e.direccion);
            quita.paso();
            cortas.push_back(e.direccion);
            continue;
        }
        pon.reinicia();
        pon.pon(1, e.direccion);
        pon.pon(2, generacion);
        pon.pon(3, qint64{e.envio == EnvioBascula::Completo ? 1 : 0});
        pon.paso();
    }
    return cortas;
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

}  // namespace

RegistroEnvios::RegistroEnvios(AlmacenLocal& almacen) : almacen_(almacen) {}

RegistroEnvios::~RegistroEnvios()
{
    // The store is only referenced and must outlive this object: a cycle still open is rolled back
    // on it here.
    cierraLineas();
}

template <typename Paso>
auto RegistroEnvios::paso(Paso&& p) -> decltype(p())
{
    // Catches everything, so an exception from a caller's callback in cambios() or pendientes()
    // also makes the scales go whole. It does not roll back: the open transaction stays until
    // abandonaLineas().
    try {
        return p();
    } catch (...) {
        completoPendiente_ = true;
        throw;
    }
}

bool RegistroEnvios::confirmado(const QString& empresa, const QString& lista)
{
    SentenciaSqlite q(almacen_.base(), "SELECT 1 FROM confirmacion WHERE id = 1 AND empresa = ?1 AND lista = ?2");
    q.pon(1, empresa);
    q.pon(2, lista);
    return q.paso();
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

void RegistroEnvios::empiezaLineas(const QString& empresa, const QString& lista)
{
    paso([&] {
        BaseSqlite& b = almacen_.base();
        // Must precede the BEGIN below, because SQLite refuses a transaction inside another.
        abandonaLineas();
        lineasCiclo_.clear();
        entregas_.clear();
        distintas_ = 0;
        salidas_ = 0;
        terminado_ = false;
        empresa_ = empresa;
        lista_ = lista;
        // The statements and the temporary table serve many cycles, but SQLite ties both to the
        // connection they were made on, so a new epoch needs them again.
        if (!inserta_ || epocaSentencias_ != almacen_.epoca()) {
            // Prepared on a file set aside since: prepared anew on this one.
            inserta_.reset();
            quita_.reset();
            epocaSentencias_ = almacen_.epoca();
            // A cycle's lines live for one cycle: in memory, never spilled to a file of their own.
            b.ejecuta(
                "PRAGMA temp_store = MEMORY;"
                "CREATE TEMP TABLE IF NOT EXISTS pendiente("
                "  clave TEXT PRIMARY KEY, orden INTEGER NOT NULL, contenido TEXT NOT NULL) WITHOUT ROWID;");
            // A repeated key also takes the later position: A, B, A leaves B at 2 and A at 3.
            inserta_ = std::make_unique<SentenciaSqlite>(
                b,
                "INSERT INTO temp.pendiente(clave, orden, contenido) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(clave) DO UPDATE SET orden = excluded.orden, contenido = excluded.contenido");
            quita_ = std::make_unique<SentenciaSqlite>(b, "DELETE FROM temp.pendiente WHERE clave = ?1");
        }
        // The table outlives its cycle, since cambios() reads it after the commit, so the previous
        // cycle's rows are cleared here.
        b.ejecuta("DELETE FROM temp.pendiente");
        // One transaction from this reading to the record's writing: another process that writes the
        // store meanwhile makes the writing fail rather than merge with what it never read.
        b.ejecuta("BEGIN");
        // Set as soon as BEGIN succeeds, so that a failure in the reads below can still be rolled
        // back.
        enLineas_ = true;
        orden_ = 0;
        SentenciaSqlite c(b, "SELECT empresa, lista, generacion, generacion_salida FROM confirmacion WHERE id = 1");
        const bool hay = c.paso();
        registroValido_ = hay && c.texto(0) == empresa && c.texto(1) == lista;
        // Read even from a record of another company or list, so that numbering goes on from it
        // instead of starting again.
        generacionLeida_ = hay ? c.entero(2) : 0;
        generacionSalida_ = hay ? c.entero(3) : 0;
        // lineasCiclo_ and entregas_ stay empty here, so every line will count as different and
        // every scale as unknown.
        if (!registroValido_) {
            return;
        }
        SentenciaSqlite q(b, "SELECT clave, contenido FROM envio_confirmado");
        while (q.paso()) {
            // An entry that still has `vista` false in terminaLineas() is a key that left the
            // record.
            LineaDelCiclo& l = lineasCiclo_[q.texto(0)];
            l.confirmada = true;
            l.huella = HuellaDe(q.utf8(1));
        }
        SentenciaSqlite e(b, "SELECT direccion, generacion, completo_debido FROM entrega");
        while (e.paso()) {
            entregas_.insert(e.texto(0), Entrega{e.entero(1), e.entero(2) != 0});
        }
    });
}

void RegistroEnvios::pendiente(const QString& clave, QStringView contenido)
{
    // SQLite takes no new values on a statement already stepped until it is reset.
    inserta_->reinicia();
    inserta_->pon(1, clave);
    inserta_->pon(2, ++orden_);
    inserta_->pon(3, contenido);
    inserta_->paso();
}

void RegistroEnvios::agrega(QStringView clave, QStringView contenido)
{
    paso([&] {
        if (!enLineas_) {
            throw Error(QStringLiteral("Líneas del registro local agregadas fuera de un ciclo"));
        }
        const QString k = clave.toString();
        LineaDelCiclo& l = lineasCiclo_[k];
        // Counts keys, not lines: A, B, A gives 2. GuardaEntregas() compares this with the items a
        // scale reports, and counting repeats would make a complete scale look short.
        if (!l.vista) {
            l.vista = true;
            ++distintas_;
        }
        // A key the record lacks has only a default `huella`, so `confirmada` is tested first.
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
    });
}

void RegistroEnvios::terminaLineas()
{
    paso([this] {
        if (!enLineas_) {
            throw Error(QStringLiteral("Registro local terminado fuera de un ciclo"));
        }
        BaseSqlite& b = almacen_.base();
        // A record that is missing or of another list counts as changed even if the cycle brought
        // no lines.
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
        // From 7, one changed line or one departed key gives 8. With no change it stays 7, and the
        // scales at 7 remain up to date.
        generacion_ = cambia ? generacionLeida_ + 1 : generacionLeida_;
        if (!registroValido_) {
            // Of another company or list, or none: nothing a scale holds is known.
            b.ejecuta("DELETE FROM envio_confirmado; DELETE FROM entrega;");
        }
        // With an invalid record `salen` is empty, as no entry is `confirmada`; the whole table
        // was emptied above.
        SentenciaSqlite quita(b, "DELETE FROM envio_confirmado WHERE clave = ?1");
        for (const QString& clave : salen) {
            quita.reinicia();
            quita.pon(1, clave);
            quita.paso();
        }
        // Rows that did not change keep their older generation, which is what pendientes() selects
        // by. SQLite needs the `WHERE true` to tell ON CONFLICT from a join's ON.
        SentenciaSqlite pon(b,
                            "INSERT INTO envio_confirmado(clave, contenido, generacion) "
                            "SELECT clave, contenido, ?1 FROM temp.pendiente WHERE true "
                            "ON CONFLICT(clave) DO UPDATE SET contenido = excluded.contenido, "
                            "generacion = excluded.generacion");
        pon.pon(1, generacion_);
        pon.paso();
        // If a key leaves in going from 7 to 8, this becomes 8, and envioPara() with `aplicar`
        // then sends whole to a scale at 7.
        if (salidas_ > 0 || !registroValido_) {
            generacionSalida_ = generacion_;
        }
        SentenciaSqlite c(b,
                          "INSERT OR REPLACE INTO confirmacion(id, empresa, lista, momento, generacion, "
                          "generacion_salida) VALUES (1, ?1, ?2, ?3, ?4, ?5)");
        c.pon(1, empresa_);
        c.pon(2, lista_);
        c.pon(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        c.pon(4, generacion_);
        c.pon(5, generacionSalida_);
        c.paso();
        // Still open when COMMIT fails, so that abandonaLineas() rolls it back.
        b.ejecuta("COMMIT");
        enLineas_ = false;
        terminado_ = true;
    });
}

void RegistroEnvios::abandonaLineas() noexcept
{
    // ROLLBACK with no transaction open is an error in SQLite, and this is also called when no
    // cycle was begun.
    if (!enLineas_) {
        return;
    }
    enLineas_ = false;
    try {
        almacen_.base().ejecuta("ROLLBACK");
    } catch (const std::exception&) {
        // SQLite has rolled back by itself when ROLLBACK fails
    }
}

void RegistroEnvios::cierraLineas() noexcept
{
    abandonaLineas();
    lineasCiclo_ = {};
    entregas_ = {};
    distintas_ = 0;
    // Call this after entregadas(): with `terminado_` false, that method would forget every
    // scale's generation instead of noting the answers.
    terminado_ = false;
}

// For generation 8 and no keys gone, a scale at 8 gets Cambios, one at 6 Pendientes, and one at 9
// Completo, as this record cannot account for it. If keys left at 7, `aplicar` turns the one at 6
// into Completo.
EnvioBascula RegistroEnvios::EnvioSegun(const std::optional<Entrega>& e, qint64 generacion, qint64 salida, bool aplicar)
{
    // Only a whole send takes a key off a scale, and only when it empties the table first.
    if (!e || e->completoDebido || e->generacion > generacion || (aplicar && salida > e->generacion)) {
        return EnvioBascula::Completo;
    }
    return e->generacion == generacion ? EnvioBascula::Cambios : EnvioBascula::Pendientes;
}

EnvioBascula RegistroEnvios::envioPara(const QString& direccion, bool completo, bool aplicar) const
{
    if (completo || completoPendiente_ || !terminado_ || !registroValido_) {
        return EnvioBascula::Completo;
    }
    // Compared with the generation read, not the new one: when the cycle goes from 7 to 8, a scale
    // at 7 needs just this cycle's changes, while one at 5 needs pendientes(5), which includes
    // them.
    const auto e = entregas_.constFind(direccion);
    return EnvioSegun(e == entregas_.cend() ? std::nullopt : std::optional<Entrega>(*e), generacionLeida_,
                      generacionSalida_, aplicar);
}

qint64 RegistroEnvios::cambios(const std::function<void(const QString&)>& cada)
{
    return paso([&] {
        SentenciaSqlite q(almacen_.base(), "SELECT contenido FROM temp.pendiente ORDER BY orden");
        return CadaContenido(q, cada);
    });
}

std::optional<qint64> RegistroEnvios::generacionDe(const QString& direccion) const
{
    const auto e = entregas_.constFind(direccion);
    return e == entregas_.cend() ? std::nullopt : std::optional<qint64>(e->generacion);
}

qint64 RegistroEnvios::pendientes(qint64 desde, const std::function<void(const QString&)>& cada)
{
    return paso([&] {
        // After terminaLineas() this covers the current cycle too: with rows at 3, 6 and 8,
        // `desde` 5 gives those at 6 and 8.
        SentenciaSqlite q(almacen_.base(),
                          "SELECT contenido FROM envio_confirmado WHERE generacion > ?1 ORDER BY clave");
        q.pon(1, desde);
        return CadaContenido(q, cada);
    });
}

std::vector<QString> RegistroEnvios::entregadas(const std::vector<EntregaBascula>& entregas)
{
    if (!terminado_) {
        // The record is not what went: nothing a scale took can be named.
        olvidaEntregas();
        return {};
    }
    return paso([&] {
        BaseSqlite& b = almacen_.base();
        TransaccionSqlite t(b);
        if (completoPendiente_) {
            // A scale that did not answer this time holds nothing known.
            b.ejecuta("DELETE FROM entrega");
        }
        std::vector<QString> cortas = GuardaEntregas(b, generacion_, distintas_, entregas);
        t.confirma();
        // Cleared only after the commit, so a failure before it leaves every scale going whole.
        completoPendiente_ = false;
        return cortas;
    });
}

void RegistroEnvios::pideCompleto()
{
    // Marks the stored rows and not entregas_: debidas() sees the debt at once, envioPara() from
    // the next empiezaLineas().
    paso([this] { almacen_.base().ejecuta("UPDATE entrega SET completo_debido = 1"); });
}

RegistroEnvios::Debidas RegistroEnvios::debidas(const QString& empresa, const QString& lista,
                                                const std::vector<QString>& direcciones, bool aplicar)
{
    BaseSqlite& b = almacen_.base();
    // Keeps the record and the scales' rows read from one state of the store; nothing is written,
    // so it is never confirmed.
    TransaccionSqlite t(b);
    Debidas d;
    SentenciaSqlite c(b, "SELECT empresa, lista, generacion, generacion_salida FROM confirmacion WHERE id = 1");
    if (!c.paso() || c.texto(0) != empresa || c.texto(1) != lista) {
        return d;
    }
    d.generacion = c.entero(2);
    const qint64 salida = c.entero(3);
    SentenciaSqlite e(b, "SELECT generacion, completo_debido FROM entrega WHERE direccion = ?1");
    for (const QString& direccion : direcciones) {
        e.reinicia();
        e.pon(1, direccion);
        std::optional<Entrega> entrega;
        if (e.paso()) {
            entrega = Entrega{e.entero(0), e.entero(1) != 0};
        }
        // Here Cambios means nothing is owed, as the comparison is with the record's current
        // generation.
        const EnvioBascula envio = EnvioSegun(entrega, d.generacion, salida, aplicar);
        if (envio != EnvioBascula::Cambios) {  // it holds the record as it stands
            d.basculas.push_back({direccion, envio, entrega ? entrega->generacion : 0});
        }
    }
    // Counted only when some scale lacks something: the rounds look every second.
    if (!d.basculas.empty()) {
        SentenciaSqlite n(b, "SELECT count(*) FROM envio_confirmado");
        n.paso();
        d.lineas = n.entero(0);
    }
    return d;
}

RegistroEnvios::Debidas RegistroEnvios::debidasDelRegistro(const std::vector<QString>& direcciones)
{
    QString empresa;
    QString lista;
    {
        // The block ends this statement before debidas() opens its transaction. If the record
        // changes company or list in between, debidas() finds no match and returns nothing owed.
        SentenciaSqlite c(almacen_.base(), "SELECT empresa, lista FROM confirmacion WHERE id = 1");
        if (!c.paso()) {
            return {};
        }
        empresa = c.texto(0);
        lista = c.texto(1);
    }
    return debidas(empresa, lista, direcciones, false);
}

qint64 RegistroEnvios::todas(const std::function<void(const QString&)>& cada)
{
    SentenciaSqlite q(almacen_.base(), "SELECT contenido FROM envio_confirmado ORDER BY clave");
    return CadaContenido(q, cada);
}

std::vector<QString> RegistroEnvios::entregadasEn(qint64 generacion, qint64 lineas,
                                                  const std::vector<EntregaBascula>& entregas)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    // The record may have moved on since debidas(): a scale sent generation 8 while a cycle wrote
    // 9 is noted at 8 and still lacks the later changes.
    std::vector<QString> cortas = GuardaEntregas(b, generacion, lineas, entregas);
    t.confirma();
    return cortas;
}

void RegistroEnvios::olvidaEntregas() noexcept
{
    completoPendiente_ = true;
    // Without this, the DELETE would run inside the cycle's open transaction and be lost when that
    // is rolled back.
    abandonaLineas();
    try {
        almacen_.base().ejecuta("DELETE FROM entrega");
    } catch (const std::exception&) {
        // kept in memory: every scale of this process goes whole
    }
}

}  // namespace zelvanto
