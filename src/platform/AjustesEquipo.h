#pragma once

#include "platform/CodigoAnsi.h"
#include "platform/FormatosRegionales.h"
#include "platform/Proteccion.h"
#include "platform/Rutas.h"

#include <QString>

namespace zelvanto {

// The settings of this machine, read from the environment once, by each program's entry point, and
// handed down as values: nothing below the entry points reads the environment.
struct AjustesEquipo {
    RutasDravonquil rutas;        // DRAVONQUIL_ROOT
    CodigoAnsi codigo;            // ZELVANTO_CODEPAGE
    FormatosRegionales formatos;  // the locale, ZELVANTO_SEP_FECHA and the like
    ClaveInstalacion clave;       // ZELVANTO_CLAVE
    QString carpetaComun;         // the first folder of XDG_CONFIG_DIRS: Microsip's connections
    QString caCorreo;             // ZELVANTO_CORREO_CA: a private mail server's CA file, or none
    // ZELVANTO_LISTA_PRECIO: the price list this installation sends, over the one its company keeps
    // (branches of one company, each with a list of its own); empty: the company's.
    QString listaPrecio;

    // Throws Error for a setting that is wrong (a code page iconv does not know, a
    // short date format that would break the items file, a price list that is no id).
    static AjustesEquipo delEntorno();
};

}  // namespace zelvanto
