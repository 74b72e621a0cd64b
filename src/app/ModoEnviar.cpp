#include "app/ModoEnviar.h"

#include "app/Orquestador.h"
#include "app/PuertosConsola.h"
#include "dispatch/BibliotecaBascula.h"
#include "notify/Bitacora.h"
#include "sesion/Despliegue.h"

namespace zelvanto {

int EjecutaEnviar()
{
    MensajesConsola mensajes;
    LogPantallaConsola log;
    VentanaConsola ventana(mensajes);
    // Settings of this machine (code page, date format) are read inside: a bad one is reported.
    try {
        const AjustesEquipo equipo = AjustesEquipo::delEntorno();
        Bitacora bitacora(equipo.rutas, equipo.formatos, equipo.codigo);
        Dibalscop bascula;
        Orquestador orquestador(
            {mensajes, log, ventana, bitacora, bascula, equipo, Despliegue::delEntorno(equipo).passwordPorOmision()});
        // A schema the version check refused has no installer here: its message stands, no cycle.
        if (orquestador.cargaConfiguracion() != Arranque::Lista) {
            return kSalidaCargaFallida;
        }
        switch (orquestador.enviaAhora()) {
            case FinCiclo::Terminado:
            case FinCiclo::SinCambios:  // never met here: --enviar sends everything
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
        MuestraError(mensajes, e);
    }
    return kSalidaCargaFallida;
}

int EjecutaVistaPrevia()
{
    MensajesConsola mensajes;
    LogPantallaConsola log;
    VentanaConsola ventana(mensajes);
    try {
        const AjustesEquipo equipo = AjustesEquipo::delEntorno();
        Bitacora bitacora(equipo.rutas, equipo.formatos, equipo.codigo);
        Dibalscop bascula;
        Orquestador orquestador(
            {mensajes, log, ventana, bitacora, bascula, equipo, Despliegue::delEntorno(equipo).passwordPorOmision()});
        if (orquestador.cargaConfiguracion() != Arranque::Lista) {
            return kSalidaCargaFallida;
        }
        try {
            for (const QString& linea : TextoVistaPrevia(orquestador.vistaPrevia())) {
                log.agrega(linea);
            }
            return kSalidaTerminado;
        } catch (const std::exception& e) {
            mensajes.Mensaje(QStringLiteral("No se pudo preparar la vista previa: ") + TextoDeError(e), kError,
                             Icono::Error);
            return kSalidaFallo;
        }
    } catch (const std::exception& e) {
        MuestraError(mensajes, e);
    }
    return kSalidaCargaFallida;
}

}  // namespace zelvanto
