#pragma once

#include "dispatch/AjustesEnvio.h"
#include "dispatch/LineaArticulo.h"
#include "dispatch/SentenciasArticulos.h"

namespace zelvanto {

class Consulta;

// The article selection with the cycle's settings, ready to run; throws when no price list is
// selected.
void PreparaSeleccion(Consulta& q, const AjustesEnvio& ajustes);

// What an accepted row sends: its quick key cleared when an earlier article of the cycle holds it,
// and the global shelf life for an article without its own when the classifiers are in use.
ArticuloBascula ArticuloDeFila(const FilaArticulo& fila, bool teclaBorrada, const AjustesEnvio& ajustes);

// The quick keys of a cycle, in the order its rows come: whether a row repeats the key of the row
// before it (those the cycle clears).
class TeclasRepetidas {
public:
    bool repetida(const QString& tecla);

private:
    QString anterior_;
};

}  // namespace zelvanto
