#include "platform/AjustesEquipo.h"

#include "platform/CarpetasSistema.h"
#include "platform/EnteroDelEntorno.h"

namespace zelvanto {

namespace {

// The scale library reads its waits itself; they are checked here so that a typo stops the
// program at start instead of becoming a wait the library would not take.
void compruebaEsperasDeLaBiblioteca()
{
    const QString ms = QStringLiteral("milisegundos");
    EnteroDelEntorno("DIBALSCOP_CONEXION_MS", 1, 600000, 3000, ms);
    EnteroDelEntorno("DIBALSCOP_RESPUESTA_MS", 1, 3600000, 15000, ms);
    EnteroDelEntorno("DIBALSCOP_MS_POR_ARTICULO", 0, 60000, 50, ms);
}

}  // namespace

AjustesEquipo AjustesEquipo::delEntorno()
{
    compruebaEsperasDeLaBiblioteca();
    RutasDravonquil rutas = RutasDravonquil::delEntorno();
    ClaveInstalacion clave = ClaveInstalacion::delEntorno(rutas);
    // Microsip's ids are INTEGER.
    const qint64 lista =
        EnteroDelEntorno("ZELVANTO_LISTA_PRECIO", 1, 2147483647, 0, QStringLiteral("lista de precios"));
    return {std::move(rutas),
            CodigoAnsi::delEntorno(),
            FormatosRegionales::delSistema(),
            std::move(clave),
            CarpetaComun(),
            qEnvironmentVariable("ZELVANTO_CORREO_CA"),
            lista > 0 ? QString::number(lista) : QString()};
}

}  // namespace zelvanto
