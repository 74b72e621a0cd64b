#include "estado/RegistroEscucha.h"

#include "estado/AlmacenLocal.h"
#include "platform/Sqlite.h"

namespace zelvanto {

void RegistroEscucha::registra(const EstadoEscucha& e)
{
    SentenciaSqlite q(
        almacen_.base(),
        "INSERT OR REPLACE INTO escucha(id, escuchando, motivo, desde, proceso) VALUES (1, ?1, ?2, ?3, ?4)");
    q.pon(1, qint64{e.escuchando ? 1 : 0});
    q.pon(2, e.motivo);
    q.pon(3, TextoMomento(e.desde));
    q.pon(4, e.proceso);
    q.paso();
}

std::optional<EstadoEscucha> RegistroEscucha::lee()
{
    SentenciaSqlite q(almacen_.base(), "SELECT escuchando, motivo, desde, proceso FROM escucha WHERE id = 1");
    if (!q.paso()) {
        return std::nullopt;
    }
    return EstadoEscucha{q.entero(0) != 0, q.texto(1), MomentoDe(q.texto(2)), q.entero(3)};
}

}  // namespace zelvanto
