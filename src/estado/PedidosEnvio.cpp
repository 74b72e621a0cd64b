/*
 * A small mailbox in the store between the programs that want a send and the one that does it. A
 * request is a row that `pide` inserts, `toma` marks as taken and `atendidos` closes with the
 * cycle's end, while the asker polls `estado` by id. Saved settings travel apart, as a counter
 * whose change tells that someone saved.
 */
#include "estado/PedidosEnvio.h"

#include "estado/AlmacenLocal.h"
#include "platform/Sqlite.h"

namespace zelvanto {

qint64 PedidosEnvio::pide(OrigenCiclo origen, qint64 proceso, const QDateTime& momento)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    // Goes by age alone, so a request nobody took in that time is dropped too.
    SentenciaSqlite viejos(b, "DELETE FROM pedido WHERE momento < ?1");
    viejos.pon(1, TextoMomento(momento.addDays(-kDiasGuardados)));
    viejos.paso();
    SentenciaSqlite q(b, "INSERT INTO pedido(origen, momento, proceso) VALUES (?1, ?2, ?3)");
    q.pon(1, CodigoDeOrigen(origen));
    q.pon(2, TextoMomento(momento));
    q.pon(3, proceso);
    q.paso();
    const qint64 id = b.ultimoId();
    t.confirma();
    return id;
}

std::vector<PedidosEnvio::Pedido> PedidosEnvio::toma(const QDateTime& momento)
{
    BaseSqlite& b = almacen_.base();
    std::vector<Pedido> r;
    {
        // Read without the write lock first: most looks find nothing.
        SentenciaSqlite hay(b, "SELECT 1 FROM pedido WHERE tomado IS NULL LIMIT 1");
        if (!hay.paso()) {
            return r;
        }
    }
    // Queried again inside the transaction: another caller may have taken the requests since the
    // look above, and then the list comes out empty.
    TransaccionSqlite t(b);
    SentenciaSqlite q(b, "SELECT id, origen FROM pedido WHERE tomado IS NULL ORDER BY id");
    while (q.paso()) {
        // An origin code not recognised counts as Boton, so the request is still served.
        r.push_back({q.entero(0), OrigenDeCodigo(q.texto(1)).value_or(OrigenCiclo::Boton)});
    }
    SentenciaSqlite marca(b, "UPDATE pedido SET tomado = ?2 WHERE id = ?1");
    for (const Pedido& p : r) {
        marca.reinicia();
        marca.pon(1, p.id);
        marca.pon(2, TextoMomento(momento));
        marca.paso();
    }
    t.confirma();
    return r;
}

void PedidosEnvio::atendidos(const std::vector<qint64>& ids, FinCiclo fin)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    SentenciaSqlite q(b, "UPDATE pedido SET fin = ?2 WHERE id = ?1");
    for (const qint64 id : ids) {
        q.reinicia();
        q.pon(1, id);
        q.pon(2, CodigoDeFin(fin));
        q.paso();
    }
    t.confirma();
}

// A row with both columns null is still waiting; `tomado` without `fin` means its cycle has not
// been recorded as ended.
std::optional<PedidosEnvio::Estado> PedidosEnvio::estado(qint64 id)
{
    SentenciaSqlite q(almacen_.base(), "SELECT tomado, fin FROM pedido WHERE id = ?1");
    q.pon(1, id);
    if (!q.paso()) {
        return std::nullopt;
    }
    Estado e;
    e.tomado = !q.nulo(0);
    if (!q.nulo(1)) {
        e.fin = FinDeCodigo(q.texto(1));
    }
    return e;
}

// Works on a taken request too: `estado` then gives none, and a later `atendidos` for that id
// changes no row.
void PedidosEnvio::retira(qint64 id)
{
    SentenciaSqlite q(almacen_.base(), "DELETE FROM pedido WHERE id = ?1");
    q.pon(1, id);
    q.paso();
}

// The table holds a single row, id 1: the first save inserts it with 1, and the next turns it into
// 2.
qint64 PedidosEnvio::guardaronAjustes(qint64 proceso, const QDateTime& momento)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    SentenciaSqlite q(b,
                      "INSERT INTO ajustes_guardados(id, veces, momento, proceso) VALUES (1, 1, ?1, ?2) "
                      "ON CONFLICT(id) DO UPDATE SET veces = veces + 1, momento = excluded.momento, "
                      "proceso = excluded.proceso");
    q.pon(1, TextoMomento(momento));
    q.pon(2, proceso);
    q.paso();
    // Read before the commit, so the count returned is that of this very save and not of a later
    // one by another process.
    const qint64 veces = ajustesGuardados();
    t.confirma();
    return veces;
}

qint64 PedidosEnvio::ajustesGuardados()
{
    SentenciaSqlite q(almacen_.base(), "SELECT veces FROM ajustes_guardados WHERE id = 1");
    return q.paso() ? q.entero(0) : 0;
}

}  // namespace zelvanto
