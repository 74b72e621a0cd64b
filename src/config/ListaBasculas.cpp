/*
 * Copies the company's scale table into plain rows, keeping a null integer apart from zero so that
 * an unset port can show as an empty cell.
 */
#include "config/ListaBasculas.h"

#include "sesion/Conexiones.h"

namespace zelvanto {

namespace {

std::optional<qint64> enteroONulo(const Consulta& q, int columna)
{
    return q.esNulo(columna) ? std::nullopt : std::optional<qint64>(q.entero(columna));
}

}  // namespace

std::vector<FilaBascula> LeeBasculas(Conexiones& conexiones)
{
    conexiones.IniciaTransacciones();
    Consulta q(conexiones.LocalDB, conexiones.TranView, QStringLiteral("LeeBasculas"));
    q.ponSQL(QStringLiteral("select bascula_id, master_address, ip_address, rx_port, grupo from dvq_basculas"));
    std::vector<FilaBascula> filas;
    for (q.ejecuta(); !q.eof(); q.siguiente()) {
        // These column numbers follow the order of the select above and must change with it.
        filas.push_back({enteroONulo(q, 0), enteroONulo(q, 1), q.texto(2), enteroONulo(q, 3), enteroONulo(q, 4)});
    }
    q.cierra();
    return filas;
}

}  // namespace zelvanto
