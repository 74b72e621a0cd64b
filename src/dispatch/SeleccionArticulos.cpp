/*
 * Loads the article query into a Consulta and binds its role and price lists, leaving the run to
 * the caller.
 */
#include "dispatch/SeleccionArticulos.h"

#include "db/Consulta.h"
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
    // Prices come from the selected list, while the saved list decides which articles are in.
    q.ponEntero(QStringLiteral("ListaPrecios"), EnteroEstricto(ajustes.listaSeleccionada));
    q.ponEntero(QStringLiteral("D"), EnteroEstricto(ajustes.listaGuardada));
}

}  // namespace zelvanto
