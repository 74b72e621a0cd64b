/*
 * Keeps a row per process in escucha_proceso: registra() replaces it whole, late() moves only its
 * sign of life, and lee() takes the first that todas() returns.
 */
#include "estado/RegistroEscucha.h"

#include "estado/AlmacenLocal.h"
#include "platform/Sqlite.h"

namespace zelvanto {

void RegistroEscucha::registra(const EstadoEscucha& e)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    SentenciaSqlite q(b,
                      "INSERT OR REPLACE INTO escucha_proceso(proceso, escuchando, motivo, desde, latido) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)");
    q.pon(1, e.proceso);
    q.pon(2, qint64{e.escuchando ? 1 : 0});
    q.pon(3, e.motivo);
    q.pon(4, TextoMomento(e.desde));
    q.pon(5, TextoMomento(e.latido.isValid() ? e.latido : e.desde));
    q.paso();
    // The limit counts from the sign of life just written, not from the clock: one of 31 March
    // drops rows older than 1 March. The comparison is between texts, so TextoMomento() must give
    // texts that sort by time.
    SentenciaSqlite olvida(b, "DELETE FROM escucha_proceso WHERE latido < ?1");
    olvida.pon(1, TextoMomento((e.latido.isValid() ? e.latido : e.desde).addDays(-kDiasOlvido)));
    olvida.paso();
    t.confirma();
}

void RegistroEscucha::late(qint64 proceso, const QDateTime& momento)
{
    // Updates nothing when the process has no row, so registra() has to come first.
    SentenciaSqlite q(almacen_.base(), "UPDATE escucha_proceso SET latido = ?1 WHERE proceso = ?2");
    q.pon(1, TextoMomento(momento));
    q.pon(2, proceso);
    q.paso();
}

std::vector<EstadoEscucha> RegistroEscucha::todas()
{
    SentenciaSqlite q(almacen_.base(),
                      "SELECT escuchando, motivo, desde, proceso, latido FROM escucha_proceso ORDER BY latido DESC, "
                      "proceso");
    std::vector<EstadoEscucha> r;
    while (q.paso()) {
        r.push_back({q.entero(0) != 0, q.texto(1), MomentoDe(q.texto(2)), q.entero(3), MomentoDe(q.texto(4))});
    }
    return r;
}

std::optional<EstadoEscucha> RegistroEscucha::lee()
{
    std::vector<EstadoEscucha> t = todas();
    return t.empty() ? std::nullopt : std::optional<EstadoEscucha>(t.front());
}

}  // namespace zelvanto
