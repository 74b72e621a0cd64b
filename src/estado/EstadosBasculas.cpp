/*
 * Keeps one row per scale address in the bascula table and moves it on after a send. For each
 * result, mueve reads the stored row, lets Siguiente derive the new state from it, and writes that
 * back; afterwards it deletes the rows of scales no longer listed. Reading goes through kColumnas
 * and LeeBascula in both methods, so they see a row alike.
 */
#include "estado/EstadosBasculas.h"

#include "estado/AlmacenLocal.h"
#include "platform/Sqlite.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace zelvanto {

namespace {

// LeeBascula reads these columns by position, so a change of order here must be made there too.
constexpr const char* kColumnas =
    "SELECT direccion, entrada, estado, ultimo_intento, ultimo_exito, falla_desde, fallos_seguidos, ultimo_error, "
    "articulos FROM bascula";

EstadoDeBascula LeeBascula(const SentenciaSqlite& q)
{
    EstadoDeBascula b;
    b.direccion = q.texto(0);
    b.entrada = q.texto(1);
    // A state code that EstadoDeCodigo does not know counts as a failure, so an unreadable state
    // is not taken for a good one.
    b.estado = EstadoDeCodigo(q.texto(2)).value_or(EstadoBascula::Fallida);
    b.ultimoIntento = MomentoDe(q.texto(3));
    b.ultimoExito = MomentoDe(q.texto(4));
    b.fallaDesde = MomentoDe(q.texto(5));
    b.fallosSeguidos = static_cast<int>(q.entero(6));
    b.ultimoError = q.texto(7);
    b.articulos = q.enteroOpcional(8);
    return b;
}

// A moment that never came is stored as null, not as an empty text. Only for columns that allow
// null; ultimo_intento does not, and is bound directly.
void PonMomento(SentenciaSqlite& q, int parametro, const QDateTime& m)
{
    if (m.isValid()) {
        q.pon(parametro, TextoMomento(m));
    } else {
        q.ponNulo(parametro);
    }
}

}  // namespace

std::vector<EstadoDeBascula> EstadosBasculas::mueve(const std::vector<ResultadoBascula>& resultados,
                                                    const QStringList& conocidas, const QDateTime& momento)
{
    BaseSqlite& b = almacen_.base();
    SentenciaSqlite lee(b, QByteArray(kColumnas).append(" WHERE direccion = ?1").constData());
    // REPLACE swaps the whole row, so all nine values are bound each time; one left out would not
    // keep its old content.
    SentenciaSqlite guarda(b,
                           "INSERT OR REPLACE INTO bascula(direccion, entrada, estado, ultimo_intento, ultimo_exito, "
                           "falla_desde, fallos_seguidos, ultimo_error, articulos) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    std::vector<EstadoDeBascula> cambiadas;
    for (const ResultadoBascula& r : resultados) {
        // SQLite takes new values only on a statement that has been reset. The row is read before
        // guarda overwrites it, as the old state is needed for the comparison below.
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
        PonMomento(guarda, 5, despues.ultimoExito);
        PonMomento(guarda, 6, despues.fallaDesde);
        guarda.pon(7, qint64{despues.fallosSeguidos});
        guarda.pon(8, despues.ultimoError);
        guarda.pon(9, despues.articulos);
        guarda.paso();
        // Only the state is compared: a third failure in a row of the same kind updates the row
        // but is not given back.
        if (!antes || antes->estado != despues.estado) {
            cambiadas.push_back(despues);
        }
    }
    // One taken off the list is no longer watched.
    QStringList enviadas = conocidas;
    // Scales just sent to count as listed even when conocidas lacks them, or their new row would
    // be deleted at once. With A and B known, C sent to and A, B, C, D stored, only D goes.
    for (const ResultadoBascula& r : resultados) {
        enviadas.append(r.direccion());
    }
    SentenciaSqlite todas(b, "SELECT direccion FROM bascula");
    // The addresses are gathered first and deleted after, so the table does not change under the
    // running SELECT.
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
    return cambiadas;
}

std::vector<EstadoDeBascula> EstadosBasculas::basculas()
{
    SentenciaSqlite q(almacen_.base(), QByteArray(kColumnas).append(" ORDER BY entrada, direccion").constData());
    std::vector<EstadoDeBascula> r;
    while (q.paso()) {
        r.push_back(LeeBascula(q));
    }
    return r;
}

}  // namespace zelvanto
