#pragma once

#include "platform/CodigosSalida.h"

namespace zelvanto {

// The start-up load, then one dispatch cycle, without a window.
int EjecutaEnviar();

// The start-up load, then what the next send would carry, on stdout; sends and writes nothing.
// 0 shown, 1 the preview failed, 5 the load failed.
int EjecutaVistaPrevia();

}  // namespace zelvanto
