#include "app/ModoEnviar.h"

#include "app/PuertosConsola.h"
#include "config/AjustesCorreo.h"
#include "config/Configuracion.h"
#include "db/FbError.h"
#include "dispatch/BibliotecaBascula.h"
#include "dispatch/CicloEnvio.h"
#include "notify/Bitacora.h"
#include "notify/CorreoError.h"
#include "sesion/Despliegue.h"

namespace zelvanto {

int EjecutaEnviar()
{
    MensajesConsola mensajes;
    LogPantallaConsola log;
    VentanaConsola ventana(mensajes);
    // Settings of this machine (code page, date format) are read inside: a bad one is reported.
    try {
        const RutasDravonquil rutas = RutasDravonquil::delEntorno();
        const FormatosRegionales formatos = FormatosRegionales::delSistema();
        Bitacora bitacora(rutas, formatos, CodigoAnsi::delSistema());
        const ClaveInstalacion clave = ClaveInstalacion::delEntorno();
        Configuracion configuracion(mensajes, bitacora, ventana, clave, Despliegue::delEntorno().passwordPorOmision());
        configuracion.CargaConexiones();
        // A schema the version check refused has no installer here: its message stands, no cycle.
        if (!configuracion.CargaConfiguracion() || ventana.finSolicitado || !configuracion.esquemaListo) {
            return kSalidaCargaFallida;
        }
        CorreoError correo([&configuracion] { return LeeAjustesCorreo(configuracion.registro); }, clave, log, mensajes,
                           rutas, [&configuracion] { return configuracion.vCorreoRem; });
        Dibalscop bascula;
        CicloEnvio ciclo(configuracion, bitacora, log, mensajes, correo, bascula, rutas, formatos);
        ciclo.bEnviarPreciosClick();
        switch (ciclo.tVentaTimer()) {
            case FinCiclo::Terminado:
                return kSalidaTerminado;
            case FinCiclo::SinLista:
                return kSalidaSinLista;
            case FinCiclo::SinArticulos:
                return kSalidaSinArticulos;
            case FinCiclo::ErrorBascula:
                return kSalidaErrorBascula;
            case FinCiclo::Fallo:
                return kSalidaFallo;
        }
    } catch (const std::exception& e) {
        mensajes.Mensaje(QStringLiteral("Error: \r") + TextoDeError(e), kError, Icono::Error);
    }
    return kSalidaCargaFallida;
}

}  // namespace zelvanto
