#include "app/ModoEnviar.h"

#include "app/Orquestador.h"
#include "app/PuertosConsola.h"
#include "dispatch/BibliotecaBascula.h"
#include "notify/Bitacora.h"
#include "sesion/Despliegue.h"

namespace zelvanto {

namespace {

// The console ports, this machine's settings and the orchestrator after a start-up load that
// opened the company; then `modo` on it. A load that did not open it, or a setting of this machine
// that is wrong, is exit code 5 (the reason already said).
template <typename Modo>
int conEmpresaAbierta(const Modo& modo)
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
        // A schema the version check refused has no installer here: its message stands. A company
        // that did not open says why, once, as the service's retries do.
        const Arranque arranque = orquestador.cargaConfiguracion(ArbolSinEmpresa::Omite);
        if (arranque != Arranque::Lista) {
            if (arranque == Arranque::SinConfigurar && !orquestador.motivoSinEmpresa().isEmpty()) {
                mensajes.Mensaje(
                    QStringLiteral("La empresa no se pudo abrir: ") + orquestador.motivoSinEmpresa() + u'.', kError,
                    Icono::Error);
            }
            return kSalidaCargaFallida;
        }
        return modo(orquestador, mensajes, log);
    } catch (const std::exception& e) {
        MuestraError(mensajes, e);
    }
    return kSalidaCargaFallida;
}

}  // namespace

int EjecutaEnviar()
{
    return conEmpresaAbierta([](Orquestador& orquestador, Mensajes&, LogPantalla&) {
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
        return kSalidaCargaFallida;
    });
}

int EjecutaVistaPrevia()
{
    return conEmpresaAbierta([](Orquestador& orquestador, Mensajes& mensajes, LogPantalla& log) {
        try {
            for (const QString& linea : TextoVistaPrevia(orquestador.vistaPrevia())) {
                log.agrega(linea);
            }
            return kSalidaBien;
        } catch (const std::exception& e) {
            mensajes.Mensaje(QStringLiteral("No se pudo preparar la vista previa: ") + TextoDeError(e), kError,
                             Icono::Error);
            return kSalidaNoSePudo;
        }
    });
}

}  // namespace zelvanto
