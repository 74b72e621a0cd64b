#include "shell/Escritorio.h"

#include "app/PuertosConsola.h"
#include "dispatch/BibliotecaBascula.h"
#include "notify/Mensajes.h"
#include "platform/CarpetaTrabajo.h"
#include "platform/CodigosSalida.h"
#include "platform/Errores.h"
#include "platform/LocaleUtf8.h"
#include "platform/SenalesTerminacion.h"
#include "sesion/Despliegue.h"
#include "shell/InstanciaUnica.h"
#include "shell/TfMain.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

namespace zelvanto {

int EjecutaEscritorio(int& argc, char** argv, InicioEscritorio inicio)
{
    // Before any thread: a session that ends, or a kill, closes the program in order.
    SenalesTerminacion senales;
    const QApplication app(argc, argv);
    AseguraCaracteresUtf8();
    // The window hides in the notification area; only "Salir" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Numbers are written with "." for decimals and "," for thousands whatever the user's region.
    QLocale::setDefault(QLocale::c());
    try {
        try {
            EntraEnCarpetaDeTrabajo(UsoCarpeta::Escribe);
        } catch (const std::exception& e) {
            if (inicio != InicioEscritorio::Sesion) {
                throw;
            }
            MensajesConsola().Mensaje(TextoDeError(e), kError, Icono::Error);
            return kSalidaBien;
        }
        const AjustesEquipo equipo = AjustesEquipo::delEntorno();
        InstanciaUnica unica(equipo.rutas.raiz());
        if (unica.hayOtra()) {
            return kSalidaBien;
        }
        // Something else held the name: said, and this one starts anyway.
        if (!unica.aviso().isEmpty()) {
            QMessageBox::warning(nullptr, kAvisoDelSistema, unica.aviso());
        }
        TfMain ventana({equipo, Despliegue::delEntorno(equipo), std::make_unique<Dibalscop>()});
        QObject::connect(&unica, &InstanciaUnica::pedida, &ventana, &TfMain::traeAlFrente);
        senales.alPedirse(&ventana, [&] { ventana.termina(); });
        ventana.show();
        ventana.activateWindow();
        return QApplication::exec();
    } catch (const std::exception& e) {
        // A setting of this machine that is wrong: nothing can start.
        QMessageBox::critical(nullptr, kError, QStringLiteral("Error: \n") + TextoDeError(e));
        return kSalidaCargaFallida;
    }
}

}  // namespace zelvanto
