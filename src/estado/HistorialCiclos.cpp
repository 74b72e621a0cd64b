/*
 * Records each cycle as one row in `ciclo` plus one row per scale in `ciclo_bascula`, tied by the
 * cycle's id, and reads them back as whole records. registra also trims old history before it
 * inserts, all in one transaction, so a cycle and its scales appear together. Both queries select
 * the same columns and hand their statement to lee, which rebuilds each cycle with its scales.
 */
#include "estado/HistorialCiclos.h"

#include "estado/AlmacenLocal.h"
#include "platform/Sqlite.h"

#include <QByteArray>

#include <algorithm>

namespace zelvanto {

namespace {

// lee takes these by position; the id comes first because it is the key to the scale rows.
constexpr const char* kColumnas =
    "SELECT id, inicio, duracion_ms, origen, completo, leidos, enviados, rechazados, fin, correo FROM ciclo";

}  // namespace

void HistorialCiclos::registra(const CicloRegistrado& c)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    // The days are counted back from the cycle kMuestra cycles ago, never from a later one: a clock
    // that runs ahead for a while does not take the real history with it.
    SentenciaSqlite muestra(b, "SELECT inicio FROM ciclo ORDER BY id DESC LIMIT 1 OFFSET ?1");
    // The new cycle is not inserted yet, so skipping 199 rows lands on the 200th newest. With
    // fewer than 200 recorded there is no row, and nothing is trimmed however old it is.
    muestra.pon(1, kMuestra - 1);
    if (muestra.paso()) {
        // The earlier of the two moments sets the limit: with the new cycle on 10 June and the
        // sampled one on 1 June, cycles begun before 3 March go. The limit is compared as text,
        // which follows time order because TextoMomento writes UTC in ISO 8601.
        const QString limite = TextoMomento(std::min(c.inicio, MomentoDe(muestra.texto(0))).addDays(-kDias));
        // Scale rows go first, as they are found through the `ciclo` rows that the next statement
        // deletes.
        SentenciaSqlite viejos(b, "DELETE FROM ciclo_bascula WHERE ciclo IN (SELECT id FROM ciclo WHERE inicio < ?1)");
        viejos.pon(1, limite);
        viejos.paso();
        SentenciaSqlite borra(b, "DELETE FROM ciclo WHERE inicio < ?1");
        borra.pon(1, limite);
        borra.paso();
    }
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
    // Taken before the scale rows are inserted, since those inserts come after the cycle's own.
    const qint64 id = b.ultimoId();
    SentenciaSqlite bq(b,
                       "INSERT INTO ciclo_bascula(ciclo, orden, entrada, ip, puerto, estado, articulos, ms, detalle) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    qint64 orden = 0;
    for (const ResultadoBascula& r : c.basculas) {
        bq.reinicia();
        bq.pon(1, id);
        // Numbered from 1 in the order of the results, which lee restores with its ORDER BY.
        bq.pon(2, ++orden);
        bq.pon(3, r.entrada);
        bq.pon(4, r.ip);
        bq.pon(5, qint64{r.puerto});
        bq.pon(6, CodigoDeEstado(r.estado));
        bq.pon(7, r.articulos);
        bq.pon(8, r.ms);
        bq.pon(9, r.detalle);
        bq.paso();
    }
    t.confirma();
}

std::vector<CicloRegistrado> HistorialCiclos::lee(SentenciaSqlite& q)
{
    SentenciaSqlite bq(almacen_.base(),
                       "SELECT entrada, ip, puerto, estado, articulos, ms, detalle FROM ciclo_bascula WHERE ciclo = ?1 "
                       "ORDER BY orden");
    std::vector<CicloRegistrado> r;
    while (q.paso()) {
        CicloRegistrado c;
        c.inicio = MomentoDe(q.texto(1));
        c.duracionMs = q.entero(2);
        // Codes that are not recognised do not stop the reading: the origin falls back to the
        // button, the ending and a scale's state to failure, and the mail to not needed.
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
            b.articulos = bq.enteroOpcional(4);
            b.ms = bq.enteroOpcional(5);
            b.detalle = bq.texto(6);
            c.basculas.push_back(b);
        }
        r.push_back(std::move(c));
    }
    return r;
}

std::vector<CicloRegistrado> HistorialCiclos::ciclos(const QDateTime& desde)
{
    // Ordered by start time, with the id settling cycles that began at the same millisecond.
    SentenciaSqlite q(almacen_.base(),
                      QByteArray(kColumnas).append(" WHERE inicio >= ?1 ORDER BY inicio, id").constData());
    q.pon(1, TextoMomento(desde));
    return lee(q);
}

std::optional<CicloRegistrado> HistorialCiclos::ultimo()
{
    // The last one recorded, whatever the clock said then.
    SentenciaSqlite q(almacen_.base(), QByteArray(kColumnas).append(" ORDER BY id DESC LIMIT 1").constData());
    std::vector<CicloRegistrado> r = lee(q);
    return r.empty() ? std::nullopt : std::optional<CicloRegistrado>(std::move(r.front()));
}

}  // namespace zelvanto
