#include "dispatch/SeleccionArticulos.h"

#include "db/Consulta.h"
#include "dispatch/ReglasClave.h"
#include "platform/Conversiones.h"
#include "platform/Errores.h"

namespace zelvanto {

void PreparaSeleccion(Consulta& q, const AjustesEnvio& ajustes)
{
    q.ponSQL(SentenciaArticulos(ajustes.clasificadores));
    q.ponEntero(QStringLiteral("rol"), EnteroEstricto(ajustes.rol));
    if (ajustes.listaSeleccionada.isEmpty()) {
        throw Error(QStringLiteral("No hay una lista de precios seleccionada"));
    }
    q.ponEntero(QStringLiteral("ListaPrecios"), EnteroEstricto(ajustes.listaSeleccionada));
    q.ponEntero(QStringLiteral("D"), EnteroEstricto(ajustes.listaGuardada));
}

ArticuloBascula ArticuloDeFila(const FilaArticulo& f, bool teclaBorrada, const AjustesEnvio& ajustes)
{
    qint64 dias = f.dias();
    if (ajustes.clasificadores && dias == 0) {
        dias = ajustes.fechaCadGlobal.isEmpty() ? 0 : EnteroEstricto(ajustes.fechaCadGlobal);
    }
    ArticuloBascula a;
    a.clave = f.clave;
    a.nombre = f.nombre;
    a.pesado = BanderaPeso(f.pesado);
    a.tecla = teclaBorrada ? Dinero() : f.tecla;
    a.precio = f.precio;
    a.diasCaducidad = dias;
    return a;
}

bool TeclasRepetidas::repetida(const QString& tecla)
{
    if (tecla != anterior_) {
        anterior_ = tecla;
        return false;
    }
    // "0" is no quick key at all.
    return tecla != QStringLiteral("0");
}

}  // namespace zelvanto
