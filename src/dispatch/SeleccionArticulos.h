#pragma once

#include "dispatch/AjustesEnvio.h"
#include "dispatch/SentenciasArticulos.h"

namespace zelvanto {

class Consulta;

// The article selection with the cycle's settings, ready to run; throws when no price list is
// selected.
void PreparaSeleccion(Consulta& q, const AjustesEnvio& ajustes);

}  // namespace zelvanto
