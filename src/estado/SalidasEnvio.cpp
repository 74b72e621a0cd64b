/*
 * Keeps on SQLite what each send did to the scales. `empiezan` marks the addresses in
 * `envio_en_curso` before the send, and `registra` later takes those marks away, moves the states
 * on through `EstadosBasculas` and writes to `entrega` the generation each scale now holds, all in
 * one transaction. `olvidaEnCurso` drops every mark, whichever process set it, so it belongs where
 * no send is under way. The two tables are separate: a failed send ends its mark but leaves its
 * `entrega` row alone.
 */
#include "estado/SalidasEnvio.h"

#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "platform/Sqlite.h"

namespace zelvanto {

namespace {

// Each scale's state moved on by its outcome; those whose state changed.
std::vector<EstadoDeBascula> GuardaEstados(AlmacenLocal& almacen, const std::vector<SalidaBascula>& salidas,
                                           const QStringList& listadas, const QDateTime& momento)
{
    std::vector<ResultadoBascula> resultados;
    QStringList conocidas = listadas;
    // Every scale of the send counts as known, even one missing from `listadas`, while only those
    // with an answer pass a result on. A scale that was not contacted therefore stays known
    // without a new attempt being counted for it.
    for (const SalidaBascula& s : salidas) {
        conocidas.append(s.direccion);
        if (s.resultado) {
            resultados.push_back(*s.resultado);
        }
    }
    return EstadosBasculas(almacen).mueve(resultados, conocidas, momento);
}

}  // namespace

void SalidasEnvio::empiezan(const std::vector<QString>& direcciones, qint64 generacion, qint64 proceso,
                            const QDateTime& momento)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    SentenciaSqlite pon(b,
                        "INSERT OR REPLACE INTO envio_en_curso(direccion, generacion, proceso, desde) "
                        "VALUES (?1, ?2, ?3, ?4)");
    for (const QString& d : direcciones) {
        pon.reinicia();
        pon.pon(1, d);
        pon.pon(2, generacion);
        pon.pon(3, proceso);
        pon.pon(4, TextoMomento(momento));
        pon.paso();
    }
    t.confirma();
}

void SalidasEnvio::olvidaEnCurso()
{
    almacen_.base().ejecuta("DELETE FROM envio_en_curso");
}

SalidasRegistradas SalidasEnvio::registra(const std::vector<SalidaBascula>& salidas, std::optional<qint64> generacion,
                                          qint64 lineas, const QStringList& listadas, const QDateTime& momento)
{
    BaseSqlite& b = almacen_.base();
    TransaccionSqlite t(b);
    SalidasRegistradas r;
    r.cambiadas = GuardaEstados(almacen_, salidas, listadas, momento);
    SentenciaSqlite termina(b, "DELETE FROM envio_en_curso WHERE direccion = ?1");
    // Good or failed, the send to these scales is over, so their marks go before the generation is
    // looked at.
    for (const SalidaBascula& s : salidas) {
        termina.reinicia();
        termina.pon(1, s.direccion);
        termina.paso();
    }
    // Without a generation only the states and the ended marks are committed: `entrega` keeps what
    // it said before.
    if (!generacion) {
        t.confirma();
        return r;
    }
    SentenciaSqlite corta(b, "SELECT corta FROM entrega WHERE direccion = ?1");
    // `?4`: a whole send; `?6`: what it said it holds is known, and `?5` is then the items it keeps
    // when it cannot keep them all.
    SentenciaSqlite pon(b,
                        "INSERT INTO entrega(direccion, generacion, completo_debido, ultimo_completo, corta) "
                        "VALUES (?1, ?2, 0, CASE WHEN ?4 THEN ?3 END, ?5) "
                        "ON CONFLICT(direccion) DO UPDATE SET generacion = excluded.generacion, "
                        "completo_debido = CASE WHEN ?4 THEN 0 ELSE completo_debido END, "
                        "ultimo_completo = CASE WHEN ?4 THEN ?3 ELSE ultimo_completo END, "
                        "corta = CASE WHEN ?6 THEN ?5 ELSE corta END "
                        "WHERE excluded.generacion >= entrega.generacion");
    SentenciaSqlite debe(b, "UPDATE entrega SET completo_debido = 1 WHERE direccion = ?1");
    for (const SalidaBascula& s : salidas) {
        // A failed scale keeps its old generation, from which what it lacks is worked out next
        // time.
        if (!s.bien()) {
            continue;
        }
        const bool completo = s.envio == EnvioBascula::Completo;
        const std::optional<qint64> articulos = s.resultado ? s.resultado->articulos : std::nullopt;
        std::optional<qint64> guardaCorta;
        // An answer without a count skips this check. With 5000 lines, a whole send answered with
        // 4000 stores 4000 as what the scale can keep. A later send of changes answered with 4000
        // passes; one answered with 3900 makes it owe a whole send.
        if (articulos && *articulos < lineas) {
            corta.reinicia();
            corta.pon(1, s.direccion);
            const std::optional<qint64> antes = corta.paso() ? corta.enteroOpcional(0) : std::nullopt;
            if (completo) {
                // All it could keep of everything: it keeps changes from now on.
                guardaCorta = articulos;
                // The same count as the one stored was already reported, so the scale is named
                // again only when the number changes.
                if (antes != articulos) {
                    r.cortasTrasCompleto.push_back(s.direccion);
                }
            } else if (!antes || *articulos < *antes) {
                // Fewer than it kept: replaced or wiped.
                debe.reinicia();
                debe.pon(1, s.direccion);
                debe.paso();
                r.cortas.push_back(s.direccion);
                // Skips the write below, which would record the new generation for a scale that
                // has lost lines.
                continue;
            } else {
                guardaCorta = antes;
            }
        }
        // A row with a newer generation stays untouched: against 12, a late outcome of 11 changes
        // nothing. A send of changes leaves `completo_debido` as it was; only a whole one clears
        // it. A count that reaches `lineas` arrives here with `guardaCorta` empty and so erases
        // the stored shortfall.
        pon.reinicia();
        pon.pon(1, s.direccion);
        pon.pon(2, *generacion);
        pon.pon(3, TextoMomento(momento));
        pon.pon(4, qint64{completo ? 1 : 0});
        pon.pon(5, guardaCorta);
        pon.pon(6, qint64{articulos ? 1 : 0});
        pon.paso();
    }
    t.confirma();
    return r;
}

}  // namespace zelvanto
