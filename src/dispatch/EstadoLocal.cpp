/*
 * Keeps in a SQLite file which lines the scales are known to hold, how each scale is doing, the
 * history of cycles and the state of the listener. A cycle runs through empiezaLineas(), agrega()
 * for each line and terminaLineas(); cambios() then gives the lines that differ from the confirmed
 * ones, and confirma() makes them the confirmed ones after the send. The comparison uses hashes in
 * lineasCiclo_, while the lines that differ wait in the temporary table pendiente. The store is
 * opened by base() on first use. With read access it is neither created nor upgraded.
 */
#include "dispatch/EstadoLocal.h"

#include "platform/Errores.h"
#include "platform/Sqlite.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <string>

namespace zelvanto {

namespace {

// Has to match the number that abre() writes to user_version: with 4 here and 3 there, a reader
// would refuse the store even after a writer had opened it.
constexpr qint64 kVersionEsquema = 3;
// Counted back from the start of the cycle being recorded, in registraCiclo().
constexpr qint64 kDiasHistorial = 90;

// WAL with full syncs: a commit is on the disk when it returns, and a crash leaves the last one.
const char* const kEsquema =
    "CREATE TABLE IF NOT EXISTS envio_confirmado("
    "  clave TEXT PRIMARY KEY, contenido TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS confirmacion("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), empresa TEXT NOT NULL, lista TEXT NOT NULL,"
    "  momento TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS bascula("
    "  direccion TEXT PRIMARY KEY, entrada TEXT, estado TEXT NOT NULL, ultimo_intento TEXT NOT NULL,"
    "  ultimo_exito TEXT, falla_desde TEXT, fallos_seguidos INTEGER NOT NULL, ultimo_error TEXT,"
    "  articulos INTEGER) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS ciclo("
    "  id INTEGER PRIMARY KEY, inicio TEXT NOT NULL, duracion_ms INTEGER NOT NULL, origen TEXT NOT NULL,"
    "  completo INTEGER NOT NULL, leidos INTEGER NOT NULL, enviados INTEGER NOT NULL, rechazados INTEGER NOT NULL,"
    "  fin TEXT NOT NULL, correo TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS ciclo_por_inicio ON ciclo(inicio);"
    "CREATE TABLE IF NOT EXISTS ciclo_bascula("
    "  ciclo INTEGER NOT NULL, orden INTEGER NOT NULL, entrada TEXT NOT NULL, ip TEXT NOT NULL,"
    "  puerto INTEGER NOT NULL, estado TEXT NOT NULL, articulos INTEGER, ms INTEGER, detalle TEXT NOT NULL,"
    "  PRIMARY KEY (ciclo, orden)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS escucha("
    "  id INTEGER PRIMARY KEY CHECK (id = 1), escuchando INTEGER NOT NULL, motivo TEXT NOT NULL,"
    "  desde TEXT NOT NULL, proceso INTEGER NOT NULL);";

// Two independent hashes of a line's UTF-8 bytes: equal lines always match, and different ones
// match by chance about once in 2^128.
std::pair<size_t, size_t> HuellaDe(QByteArrayView utf8)
{
    // Both the stored and the new line have to be hashed as UTF-8 for the comparison to hold. The
    // hashes live in memory for one cycle and are not stored, since qHash() does not promise the
    // same values in another Qt version.
    return {qHash(utf8, size_t{0x9E3779B97F4A7C15ULL}), qHash(utf8, size_t{0xC2B2AE3D27D4EB4FULL})};
}

QString TextoMomento(const QDateTime& momento)
{
    // UTC with a fixed number of digits, so that comparing the texts compares the times: the
    // history's limits and sorting in SQL depend on it. An invalid time gives an empty text, which
    // MomentoDe() turns back into an invalid one.
    return momento.isValid() ? momento.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime MomentoDe(const QString& texto)
{
    return texto.isEmpty() ? QDateTime() : QDateTime::fromString(texto, Qt::ISODateWithMs).toLocalTime();
}

// LeeBascula() reads these columns by position, so the two change together. Callers append their
// own WHERE or ORDER BY.
constexpr const char* kColumnasBascula =
    "SELECT direccion, entrada, estado, ultimo_intento, ultimo_exito, falla_desde, fallos_seguidos, ultimo_error, "
    "articulos FROM bascula";

EstadoDeBascula LeeBascula(const SentenciaSqlite& q)
{
    EstadoDeBascula b;
    b.direccion = q.texto(0);
    b.entrada = q.texto(1);
    // A state code that is not recognized is read as a failure, so it cannot pass for a good send.
    b.estado = EstadoDeCodigo(q.texto(2)).value_or(EstadoBascula::Fallida);
    b.ultimoIntento = MomentoDe(q.texto(3));
    b.ultimoExito = MomentoDe(q.texto(4));
    b.fallaDesde = MomentoDe(q.texto(5));
    b.fallosSeguidos = static_cast<int>(q.entero(6));
    b.ultimoError = q.texto(7);
    // A null stays apart from 0: the number of items is not known, as opposed to none.
    if (!q.nulo(8)) {
        b.articulos = q.entero(8);
    }
    return b;
}

// The state after one more send.
EstadoDeBascula Siguiente(const std::optional<EstadoDeBascula>& antes, const ResultadoBascula& r,
                          const QDateTime& momento)
{
    // Starts from the earlier state, so whatever this outcome does not set is carried over: the
    // last success survives a failure, for instance. A scale with no earlier state starts from the
    // defaults.
    EstadoDeBascula b = antes.value_or(EstadoDeBascula{});
    b.direccion = r.direccion();
    if (!r.entrada.isEmpty()) {
        b.entrada = r.entrada;
    }
    b.estado = r.estado;
    b.ultimoIntento = momento;
    if (r.estado == EstadoBascula::Ok) {
        b.ultimoExito = momento;
        b.fallaDesde = QDateTime();
        b.fallosSeguidos = 0;
        b.ultimoError.clear();
        // A good outcome without a count leaves the last known one in place.
        if (r.articulos) {
            b.articulos = r.articulos;
        }
    } else {
        // Only the first failure of a run sets its start. Failures at 10:00 and 10:05 leave
        // fallaDesde at 10:00 and fallosSeguidos at 2; a success at 10:10 clears the first and
        // sets the second to 0.
        if (b.fallosSeguidos == 0) {
            b.fallaDesde = momento;
        }
        ++b.fallosSeguidos;
        b.ultimoError = r.detalle;
    }
    return b;
}

void PonOpcional(SentenciaSqlite& q, int parametro, const std::optional<qint64>& valor)
{
    if (valor) {
        q.pon(parametro, *valor);
    } else {
        q.ponNulo(parametro);
    }
}

std::optional<qint64> OpcionalDe(const SentenciaSqlite& q, int columna)
{
    return q.nulo(columna) ? std::nullopt : std::optional<qint64>(q.entero(columna));
}

// leeCiclos() reads these columns by position, the id included, which it needs to find the cycle's
// scales.
constexpr const char* kColumnasCiclo =
    "SELECT id, inicio, duracion_ms, origen, completo, leidos, enviados, rechazados, fin, correo FROM ciclo";

}  // namespace

EstadoLocal::EstadoLocal(QString ruta, AccesoSqlite acceso) : ruta_(std::move(ruta)), acceso_(acceso) {}

EstadoLocal::~EstadoLocal() = default;

void EstadoLocal::abre()
{
    const bool lectura = acceso_ == AccesoSqlite::Lectura;
    // Checked first so that a reader gets a message that explains the absence instead of a bare
    // SQLite error.
    if (lectura && !QFile::exists(ruta_)) {
        throw Error(QStringLiteral("Todavía no hay registro de envíos en ") + ruta_ +
                        QStringLiteral(": el programa no ha terminado ningún ciclo en esta carpeta."),
                    ruta_);
    }
    // Held in a local until everything has succeeded: if a step throws, the connection is closed,
    // base_ stays empty and the next base() tries again. base() also counts on this to rename a
    // damaged file, which Windows refuses while it is open.
    auto base = std::make_unique<BaseSqlite>(ruta_, acceso_);
    if (!lectura) {
        // The journal stays in proportion to a store of a few hundred kilobytes: checkpointed every
        // 64 pages and cut back to 256 KiB when it starts over, not kept at its largest for ever.
        base->ejecuta(
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 64;"
            "PRAGMA journal_size_limit = 262144;");
    }
    SentenciaSqlite version(*base, "PRAGMA user_version");
    version.paso();
    const qint64 v = version.entero(0);
    // Refused for writing too, so that an older program does not write to a layout it does not
    // know. A file just created has version 0 and passes.
    if (v > kVersionEsquema) {
        throw Error(QStringLiteral("El registro local de la herramienta es de una versión más nueva: ") + ruta_, ruta_);
    }
    if (lectura) {
        if (v < kVersionEsquema) {
            throw Error(QStringLiteral("El registro local de la herramienta es de una versión anterior: ") + ruta_ +
                            QStringLiteral(". El programa lo pone al día en su próximo ciclo."),
                        ruta_);
        }
        base_ = std::move(base);
        return;
    }
    // IF NOT EXISTS makes this serve new and older stores alike, but it only adds tables that are
    // absent: one that is already there keeps its columns, so a change to those needs a step of
    // its own.
    base->ejecuta(kEsquema);
    // temp_store goes before the temporary table because changing it drops the temporary tables
    // that exist. The table belongs to this connection alone and is gone when it closes.
    base->ejecuta(
        "PRAGMA user_version = 3;"
        // A cycle's lines live for one cycle: never spilled to a file of their own.
        "PRAGMA temp_store = MEMORY;"
        "CREATE TEMP TABLE IF NOT EXISTS pendiente("
        "  clave TEXT PRIMARY KEY, orden INTEGER NOT NULL, contenido TEXT NOT NULL) WITHOUT ROWID;");
    base_ = std::move(base);
}

// Opens the store on first use. A damaged file met while opening is set aside and a new one
// started, but only with write access. The errors abre() throws itself, such as that of a newer
// version, are not ErrorSqlite and go through, so a sound file is not replaced for them.
BaseSqlite& EstadoLocal::base()
{
    if (base_) {
        return *base_;
    }
    try {
        abre();
    } catch (const ErrorSqlite& e) {
        if (!e.archivoDanado() || acceso_ == AccesoSqlite::Lectura) {
            throw;
        }
        // Nothing in it is worth more than one full send: kept aside for whoever wants to look.
        const QString aparte = ruta_ + QStringLiteral(".danado");
        // QFile::rename() does not overwrite, so the copy set aside before has to go first; only
        // the latest one is kept.
        QFile::remove(aparte);
        if (!QFile::rename(ruta_, aparte)) {
            throw;
        }
        // The journal files belong to the damaged store: left behind, SQLite would find them
        // beside the new file of the same name.
        QFile::remove(ruta_ + QStringLiteral("-wal"));
        QFile::remove(ruta_ + QStringLiteral("-shm"));
        abre();
    }
    return *base_;
}

// True only if the last confirmation was for this same company and list; with another one, or
// none, there is no row.
bool EstadoLocal::confirmado(const QString& empresa, const QString& lista)
{
    SentenciaSqlite q(base(), "SELECT 1 FROM confirmacion WHERE id = 1 AND empresa = ?1 AND lista = ?2");
    q.pon(1, empresa);
    q.pon(2, lista);
    return q.paso();
}

void EstadoLocal::empiezaLineas()
{
    BaseSqlite& b = base();
    // A cycle left half done still has its transaction open, and SQLite does not allow a second
    // BEGIN inside it.
    abandonaLineas();
    lineasCiclo_.clear();
    distintas_ = 0;
    // Done before BEGIN, so that a later rollback leaves the table empty and not with the lines of
    // the previous cycle.
    b.ejecuta("DELETE FROM temp.pendiente");
    // One transaction for the lines that differ: a company's worth in a fraction of a second.
    b.ejecuta("BEGIN");
    enLineas_ = true;
    orden_ = 0;
    // Prepared once and used again for each line and each cycle. When a key comes again, the
    // insert replaces both its content and its order.
    if (!inserta_) {
        inserta_ = std::make_unique<SentenciaSqlite>(
            b,
            "INSERT INTO temp.pendiente(clave, orden, contenido) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(clave) DO UPDATE SET orden = excluded.orden, contenido = excluded.contenido");
        quita_ = std::make_unique<SentenciaSqlite>(b, "DELETE FROM temp.pendiente WHERE clave = ?1");
    }
    // Only the hash of each confirmed line is kept in memory, not its text. Lines are marked as
    // confirmed here and as seen by agrega(); those never seen are the ones a whole send removes
    // in confirma().
    SentenciaSqlite q(b, "SELECT clave, contenido FROM envio_confirmado");
    while (q.paso()) {
        LineaDelCiclo& l = lineasCiclo_[q.texto(0)];
        l.confirmada = true;
        l.huella = HuellaDe(q.utf8(1));
    }
    // Of the snapshot just read: what confirma() checks the comparison against.
    versionLeida_ = versionDatos();
}

void EstadoLocal::pendiente(const QString& clave, QStringView contenido)
{
    inserta_->reinicia();
    inserta_->pon(1, clave);
    // The number grows with each write, so a repeated key moves to the end: K1, K2 and K1 again
    // leave K2 with 2 and K1 with 3. Gaps do no harm, as only the order counts.
    inserta_->pon(2, ++orden_);
    inserta_->pon(3, contenido);
    inserta_->paso();
}

// Takes one line of the cycle; the last one given for a key wins. If K is confirmed as "A" and the
// cycle gives "B" and then "A", the first puts it in pendiente and the second takes it out, so
// nothing is sent for K.
void EstadoLocal::agrega(QStringView clave, QStringView contenido)
{
    if (!enLineas_) {
        throw Error(QStringLiteral("Líneas del registro local agregadas fuera de un ciclo"));
    }
    const QString k = clave.toString();
    // A key not known yet gets an entry here with confirmada false, so its line is always pending.
    LineaDelCiclo& l = lineasCiclo_[k];
    if (!l.vista) {
        l.vista = true;
        // Counts keys, not calls: a repeated key adds nothing.
        ++distintas_;
    }
    if (l.confirmada && l.huella == HuellaDe(contenido.toUtf8())) {
        // As confirmed: nothing to send; an earlier line of this cycle for the key is undone.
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

void EstadoLocal::terminaLineas()
{
    if (enLineas_) {
        // Still open when COMMIT fails, so that abandonaLineas() rolls it back.
        base().ejecuta("COMMIT");
        enLineas_ = false;
    }
}

// Uses base_ and not base(), which could open the store and throw, something a noexcept method
// must not let out. The flag is cleared first, so a failed rollback is not tried again.
void EstadoLocal::abandonaLineas() noexcept
{
    if (!enLineas_ || !base_) {
        return;
    }
    enLineas_ = false;
    try {
        base_->ejecuta("ROLLBACK");
    } catch (const std::exception&) {
        // SQLite has rolled back by itself when ROLLBACK fails
    }
}

// Also forgets the comparison. confirma() with completo needs lineasCiclo_ to know which lines to
// remove, so it has to come before this.
void EstadoLocal::cierraLineas() noexcept
{
    abandonaLineas();
    lineasCiclo_ = {};
    distintas_ = 0;
}

qint64 EstadoLocal::cambios(const std::function<void(const QString&)>& cada)
{
    // In the order the lines came in, with a repeated key at its last place. The rows stay in the
    // table, so confirma() can still store them afterwards.
    SentenciaSqlite q(base(), "SELECT contenido FROM temp.pendiente ORDER BY orden");
    qint64 n = 0;
    while (q.paso()) {
        cada(q.texto(0));
        ++n;
    }
    return n;
}

qint64 EstadoLocal::lineas()
{
    // Distinct keys of the cycle, those that match the confirmed lines included, so it can be
    // greater than what cambios() returns.
    return distintas_;
}

qint64 EstadoLocal::versionDatos()
{
    // SQLite changes this number when another connection commits to the file, not when this one
    // does: the cycle's own writes do not void its comparison.
    SentenciaSqlite q(base(), "PRAGMA data_version");
    q.paso();
    return q.entero(0);
}

QHash<QString, QString> EstadoLocal::lineasConfirmadas()
{
    SentenciaSqlite q(base(), "SELECT clave, contenido FROM envio_confirmado");
    QHash<QString, QString> r;
    while (q.paso()) {
        r.insert(q.texto(0), q.texto(1));
    }
    return r;
}

void EstadoLocal::olvidaConfirmacion()
{
    // Only the record of the confirmation goes. The lines in envio_confirmado stay and are still
    // compared by empiezaLineas(), but confirmado() answers false until the next confirma().
    base().ejecuta("DELETE FROM confirmacion");
}

// Makes the cycle's lines the confirmed ones. With 1, 2 and 3 confirmed and a cycle that gives 1
// unchanged, 2 changed and 4 new, a whole send leaves 1, 2 and 4; a send of changes leaves 3 as
// well. In the upsert, WHERE true is needed because SQLite would otherwise take ON CONFLICT for
// the ON of a join.
bool EstadoLocal::confirma(const QString& empresa, const QString& lista, bool completo)
{
    BaseSqlite& b = base();
    TransaccionSqlite t(b);
    // Another connection has written since empiezaLineas(), so the comparison may no longer match
    // the store. It returns false before writing anything, and the caller has to handle that.
    if (versionDatos() != versionLeida_) {
        return false;
    }
    if (completo) {
        // A full send leaves the scales with the cycle's lines alone.
        SentenciaSqlite quita(b, "DELETE FROM envio_confirmado WHERE clave = ?1");
        for (auto l = lineasCiclo_.cbegin(); l != lineasCiclo_.cend(); ++l) {
            if (l->confirmada && !l->vista) {
                quita.reinicia();
                quita.pon(1, l.key());
                quita.paso();
            }
        }
    }
    // Only the lines that differed are written; the rest are confirmed as they stand.
    b.ejecuta(
        "INSERT INTO envio_confirmado(clave, contenido) SELECT clave, contenido FROM temp.pendiente WHERE true "
        "ON CONFLICT(clave) DO UPDATE SET contenido = excluded.contenido;");
    // The fixed id 1 keeps a single row: each confirmation replaces the one before.
    SentenciaSqlite q(b, "INSERT OR REPLACE INTO confirmacion(id, empresa, lista, momento) VALUES (1, ?1, ?2, ?3)");
    q.pon(1, empresa);
    q.pon(2, lista);
    q.pon(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    q.paso();
    t.confirma();
    return true;
}

// Updates the state of each scale with its outcome and returns those whose state changed, for
// instance from Ok to a failure. resultados has to cover every listed scale: the ones absent from
// it are deleted, and an empty vector empties the table.
std::vector<EstadoDeBascula> EstadoLocal::registraEnvio(const std::vector<ResultadoBascula>& resultados,
                                                        const QDateTime& momento)
{
    BaseSqlite& b = base();
    TransaccionSqlite t(b);
    SentenciaSqlite lee(b, (std::string(kColumnasBascula) + " WHERE direccion = ?1").c_str());
    SentenciaSqlite guarda(b,
                           "INSERT OR REPLACE INTO bascula(direccion, entrada, estado, ultimo_intento, ultimo_exito, "
                           "falla_desde, fallos_seguidos, ultimo_error, articulos) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // Times that may not exist yet, such as the last success of a scale that has only failed, are
    // stored as null and not as empty text.
    const auto momentoONulo = [&guarda](int parametro, const QDateTime& m) {
        if (m.isValid()) {
            guarda.pon(parametro, TextoMomento(m));
        } else {
            guarda.ponNulo(parametro);
        }
    };
    std::vector<EstadoDeBascula> cambiadas;
    for (const ResultadoBascula& r : resultados) {
        // Read in the same transaction as the writes: an address that comes twice builds on the
        // row just saved for it.
        lee.reinicia();
        lee.pon(1, r.direccion());
        std::optional<EstadoDeBascula> antes;
        if (lee.paso()) {
            antes = LeeBascula(lee);
        }
        const EstadoDeBascula despues = Siguiente(antes, r, momento);
        guarda.reinicia();
        guarda.pon(1, despues.direccion);
        guarda.pon(2, despues.entrada);
        guarda.pon(3, CodigoDeEstado(despues.estado));
        guarda.pon(4, TextoMomento(despues.ultimoIntento));
        momentoONulo(5, despues.ultimoExito);
        momentoONulo(6, despues.fallaDesde);
        guarda.pon(7, qint64{despues.fallosSeguidos});
        guarda.pon(8, despues.ultimoError);
        if (despues.articulos) {
            guarda.pon(9, *despues.articulos);
        } else {
            guarda.ponNulo(9);
        }
        guarda.paso();
        // A scale seen for the first time counts as changed, even when its send went well. A
        // failure after the same failure does not.
        if (!antes || antes->estado != despues.estado) {
            cambiadas.push_back(despues);
        }
    }
    // Every listed scale has its outcome: one taken off the list is no longer watched.
    QStringList enviadas;
    for (const ResultadoBascula& r : resultados) {
        enviadas.append(r.direccion());
    }
    SentenciaSqlite todas(b, "SELECT direccion FROM bascula");
    // Collected first and deleted afterwards, so that the table is not changed while the query is
    // still going through it.
    QStringList fuera;
    while (todas.paso()) {
        if (!enviadas.contains(todas.texto(0))) {
            fuera.append(todas.texto(0));
        }
    }
    SentenciaSqlite olvida(b, "DELETE FROM bascula WHERE direccion = ?1");
    for (const QString& d : fuera) {
        olvida.reinicia();
        olvida.pon(1, d);
        olvida.paso();
    }
    t.confirma();
    return cambiadas;
}

std::vector<EstadoDeBascula> EstadoLocal::basculas()
{
    SentenciaSqlite q(base(), (std::string(kColumnasBascula) + " ORDER BY entrada, direccion").c_str());
    std::vector<EstadoDeBascula> r;
    while (q.paso()) {
        r.push_back(LeeBascula(q));
    }
    return r;
}

void EstadoLocal::registraCiclo(const CicloRegistrado& c)
{
    BaseSqlite& b = base();
    TransaccionSqlite t(b);
    // The scales' rows go before their cycles, because the subquery finds them through the cycles
    // about to be deleted.
    SentenciaSqlite viejos(b, "DELETE FROM ciclo_bascula WHERE ciclo IN (SELECT id FROM ciclo WHERE inicio < ?1)");
    // Measured from this cycle's start and not from the clock: one that starts on day 100 deletes
    // those that started before day 10. Both deletes share the limit, so no scale row is left
    // without its cycle.
    const QString limite = TextoMomento(c.inicio.addDays(-kDiasHistorial));
    viejos.pon(1, limite);
    viejos.paso();
    SentenciaSqlite borra(b, "DELETE FROM ciclo WHERE inicio < ?1");
    borra.pon(1, limite);
    borra.paso();
    SentenciaSqlite q(b,
                      "INSERT INTO ciclo(inicio, duracion_ms, origen, completo, leidos, enviados, rechazados, fin, "
                      "correo) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    q.pon(1, TextoMomento(c.inicio));
    q.pon(2, c.duracionMs);
    q.pon(3, CodigoDeOrigen(c.origen));
    q.pon(4, qint64{c.completo ? 1 : 0});
    q.pon(5, c.leidos);
    q.pon(6, c.enviados);
    q.pon(7, c.rechazados);
    q.pon(8, CodigoDeFin(c.fin));
    q.pon(9, CodigoDeCorreo(c.correo));
    q.paso();
    // The id SQLite gave the new cycle, which ties the scale rows below to it.
    const qint64 id = b.ultimoId();
    SentenciaSqlite bq(b,
                       "INSERT INTO ciclo_bascula(ciclo, orden, entrada, ip, puerto, estado, articulos, ms, detalle) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    qint64 orden = 0;
    for (const ResultadoBascula& r : c.basculas) {
        bq.reinicia();
        bq.pon(1, id);
        // Numbered from 1 in the order given, which leeCiclos() uses to return the scales in the
        // same order.
        bq.pon(2, ++orden);
        bq.pon(3, r.entrada);
        bq.pon(4, r.ip);
        bq.pon(5, qint64{r.puerto});
        bq.pon(6, CodigoDeEstado(r.estado));
        PonOpcional(bq, 7, r.articulos);
        PonOpcional(bq, 8, r.ms);
        bq.pon(9, r.detalle);
        bq.paso();
    }
    t.confirma();
}

// q has to select kColumnasCiclo and have its parameters set already; the callers choose only the
// filter and order. A second query, reset for each cycle, fetches its scales.
std::vector<CicloRegistrado> EstadoLocal::leeCiclos(SentenciaSqlite& q)
{
    SentenciaSqlite bq(base(),
                       "SELECT entrada, ip, puerto, estado, articulos, ms, detalle FROM ciclo_bascula WHERE ciclo = ?1 "
                       "ORDER BY orden");
    std::vector<CicloRegistrado> r;
    while (q.paso()) {
        CicloRegistrado c;
        c.inicio = MomentoDe(q.texto(1));
        c.duracionMs = q.entero(2);
        // Codes not recognized, here and below, fall back to a fixed value, so that one odd row
        // does not make the whole history unreadable.
        c.origen = OrigenDeCodigo(q.texto(3)).value_or(OrigenCiclo::Boton);
        c.completo = q.entero(4) != 0;
        c.leidos = q.entero(5);
        c.enviados = q.entero(6);
        c.rechazados = q.entero(7);
        c.fin = FinDeCodigo(q.texto(8)).value_or(FinCiclo::Fallo);
        c.correo = CorreoDeCodigo(q.texto(9)).value_or(FinCorreo::NoHizoFalta);
        bq.reinicia();
        bq.pon(1, q.entero(0));
        while (bq.paso()) {
            ResultadoBascula b;
            b.entrada = bq.texto(0);
            b.ip = bq.texto(1);
            b.puerto = static_cast<int>(bq.entero(2));
            b.estado = EstadoDeCodigo(bq.texto(3)).value_or(EstadoBascula::Fallida);
            b.articulos = OpcionalDe(bq, 4);
            b.ms = OpcionalDe(bq, 5);
            b.detalle = bq.texto(6);
            c.basculas.push_back(b);
        }
        r.push_back(std::move(c));
    }
    return r;
}

std::vector<CicloRegistrado> EstadoLocal::ciclos(const QDateTime& desde)
{
    // The limit is inclusive, and the id settles the order of cycles that started in the same
    // millisecond.
    SentenciaSqlite q(base(), (std::string(kColumnasCiclo) + " WHERE inicio >= ?1 ORDER BY inicio, id").c_str());
    q.pon(1, TextoMomento(desde));
    return leeCiclos(q);
}

std::optional<CicloRegistrado> EstadoLocal::ultimoCiclo()
{
    SentenciaSqlite q(base(), (std::string(kColumnasCiclo) + " ORDER BY inicio DESC, id DESC LIMIT 1").c_str());
    std::vector<CicloRegistrado> r = leeCiclos(q);
    // No cycle recorded yet gives nullopt; otherwise LIMIT 1 leaves a single one to move out.
    return r.empty() ? std::nullopt : std::optional<CicloRegistrado>(std::move(r.front()));
}

void EstadoLocal::registraEscucha(const EstadoEscucha& e)
{
    // A single row, replaced each time: only the latest state is kept, without history.
    SentenciaSqlite q(
        base(), "INSERT OR REPLACE INTO escucha(id, escuchando, motivo, desde, proceso) VALUES (1, ?1, ?2, ?3, ?4)");
    q.pon(1, qint64{e.escuchando ? 1 : 0});
    q.pon(2, e.motivo);
    q.pon(3, TextoMomento(e.desde));
    q.pon(4, e.proceso);
    q.paso();
}

std::optional<EstadoEscucha> EstadoLocal::escucha()
{
    SentenciaSqlite q(base(), "SELECT escuchando, motivo, desde, proceso FROM escucha WHERE id = 1");
    // No row means that no state was ever recorded, which is not the same as one recorded as not
    // listening.
    if (!q.paso()) {
        return std::nullopt;
    }
    return EstadoEscucha{q.entero(0) != 0, q.texto(1), MomentoDe(q.texto(2)), q.entero(3)};
}

}  // namespace zelvanto
