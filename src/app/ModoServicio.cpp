#include "app/ModoServicio.h"

#include "app/ModoEnviar.h"
#include "app/Orquestador.h"
#include "app/PuertosConsola.h"
#include "dispatch/BibliotecaBascula.h"
#include "estado/TextosBasculas.h"
#include "notify/Bitacora.h"
#include "platform/Errores.h"
#include "platform/SenalesTerminacion.h"
#include "sesion/Despliegue.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace zelvanto {

int EjecutaServicio()
{
    MensajesConsola mensajes;
    LogPantallaConsola log;
    VentanaConsola ventana(mensajes);
    try {
        // Before any thread exists: they all inherit the blocked signals.
        SenalesTerminacion senales;
        const AjustesEquipo equipo = AjustesEquipo::delEntorno();
        const TiemposEscucha tiempos = TiemposEscucha::delEntorno();
        Bitacora bitacora(equipo.rutas, equipo.formatos, equipo.codigo);
        Dibalscop bascula;
        // The sign of life, the daily hour and the listener go on while a long send runs.
        EsperaConBucle esperaLarga;
        Orquestador orquestador({mensajes, log, ventana, bitacora, bascula, equipo,
                                 Despliegue::delEntorno(equipo).passwordPorOmision(), tiempos, &esperaLarga});
        QEventLoop bucle;

        // A signal is read while the loop turns, a long send included: a running cycle always
        // finishes first, and the service ends right after it.
        bool terminando = false;
        const auto termina = [&] {
            log.agrega(QStringLiteral("Terminando el servicio."));
            orquestador.detiene();
            bucle.exit(kSalidaTerminado);
        };
        senales.alPedirse(&bucle, [&] {
            if (!std::exchange(terminando, true) && !orquestador.ciclo().enCiclo()) {
                termina();
            }
        });
        QObject::connect(&orquestador.escucha(), &EscuchaPrecios::estadoCambiado, &bucle,
                         [&](bool escucha, const QString& motivo) {
                             log.agrega(escucha ? QString(QStringLiteral("Escuchando cambios de precio en ") +
                                                          orquestador.sesion().conexiones.DBB + u'.')
                                                : QString(QStringLiteral("Sin escuchar cambios de precio: ") + motivo));
                         });

        // A scale that starts or stops failing, or fails otherwise, is one line.
        QObject::connect(&orquestador, &Orquestador::cicloTerminado, &bucle, [&] {
            for (const EstadoDeBascula& b : orquestador.ciclo().basculasCambiadas()) {
                log.agrega(LineaDeEstado(b));
            }
            if (terminando) {
                termina();
            }
        });

        // Until the company opens (the server is down, the password in the settings file is wrong),
        // the whole load is tried again, so that a fixed file is read afresh.
        QTimer reintento;
        reintento.setSingleShot(true);
        std::chrono::milliseconds espera = tiempos.reintentoInicial;
        QString motivoAnterior;
        const auto arranca = [&] {
            Arranque arranque = Arranque::SinConfigurar;
            QString fallo;
            try {
                arranque = orquestador.cargaConfiguracion(ArbolSinEmpresa::Omite);
            } catch (const std::exception& e) {
                MuestraError(mensajes, e);
                fallo = TextoDeError(e);
            }
            switch (arranque) {
                case Arranque::Lista:
                    orquestador.activaEscucha();
                    // Changes made while nothing listened were never announced; while another program
                    // sends, nothing runs here until it takes over.
                    if (orquestador.esEmisor()) {
                        orquestador.pideEnvio(OrigenCiclo::Inicio);
                    }
                    return;
                case Arranque::Termina:
                    bucle.exit(kSalidaCargaFallida);
                    return;
                case Arranque::SinConfigurar: {
                    // Every retry says why; the log file, each time the reason changes.
                    const QString motivo = fallo.isEmpty() ? orquestador.motivoSinEmpresa() : fallo;
                    log.agrega(QStringLiteral("La empresa no se pudo abrir (%1); nuevo intento en %2 s.")
                                   .arg(motivo, QString::number(static_cast<double>(espera.count()) / 1000.0)));
                    if (motivo != motivoAnterior) {
                        motivoAnterior = motivo;
                        if (const auto aviso = bitacora.GuardaLogSinDetener(
                                QStringLiteral("La empresa no se pudo abrir: ") + motivo)) {
                            log.agrega(*aviso);
                        }
                    }
                    reintento.start(espera);
                    espera = std::min(espera * 2, tiempos.reintentoMaximo);
                    return;
                }
            }
        };
        QObject::connect(&reintento, &QTimer::timeout, &bucle, arranca);
        QTimer::singleShot(0, &bucle, arranca);
        return bucle.exec();
    } catch (const std::exception& e) {
        MuestraError(mensajes, e);
    }
    return kSalidaCargaFallida;
}

}  // namespace zelvanto
