// Pictures of the desktop over the installation this machine's settings name: each tab, the
// configuration tab in edit mode and each dialog, as PNG files in a folder.
//   capturas CARPETA

#include "config/ModeloBasculas.h"
#include "dialogs/TfAcceso.h"
#include "dialogs/TfDBScript.h"
#include "dialogs/TfPresentacion.h"
#include "dialogs/TfUsuario.h"
#include "dispatch/BibliotecaBascula.h"
#include "platform/LocaleUtf8.h"
#include "sesion/Despliegue.h"
#include "shell/RejillaBasculas.h"
#include "shell/TfMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

using namespace zelvanto;

int main(int argc, char** argv)
{
    const QApplication app(argc, argv);
    AseguraCaracteresUtf8();
    QLocale::setDefault(QLocale::c());
    const QStringList a = QApplication::arguments();
    if (a.size() != 2) {
        std::fputs("uso: capturas CARPETA\n", stderr);
        return 2;
    }
    QDir().mkpath(a[1]);
    const AjustesEquipo equipo = AjustesEquipo::delEntorno();
    TfMain v({equipo, Despliegue::delEntorno(equipo), std::make_unique<Dibalscop>(), false});
    v.show();
    v.FormActivate();
    // One cycle first, so that the log shows what a shop sees after a send.
    {
        QEventLoop espera;
        QObject::connect(&v.orquestador(), &Orquestador::cicloTerminado, &espera, &QEventLoop::quit);
        QTimer::singleShot(120000, &espera, &QEventLoop::quit);
        v.bEnviarPrecios->click();
        espera.exec();
    }
    const QStringList nombres = {QStringLiteral("envios"), QStringLiteral("basculas"), QStringLiteral("correo"),
                                 QStringLiteral("configuracion")};
    const auto guarda = [&](const QString& nombre, QWidget* w = nullptr) {
        QApplication::processEvents();
        const QString ruta = QDir(a[1]).filePath(nombre + QStringLiteral(".png"));
        if (!(w != nullptr ? w : &v)->grab().save(ruta)) {
            std::fprintf(stderr, "capturas: no se pudo guardar %s\n", ruta.toUtf8().constData());
            return false;
        }
        std::printf("%s\n", ruta.toUtf8().constData());
        return true;
    };
    for (int i = 0; i < nombres.size(); ++i) {
        v.Pages->setCurrentIndex(i);
        if (!guarda(nombres[i])) {
            return 1;
        }
    }
    v.bEdit->trigger();
    if (!guarda(QStringLiteral("configuracion-edicion"))) {
        return 1;
    }
    // The scale grid in edit mode, after "Probar básculas" tried each scale.
    v.Pages->setCurrentIndex(1);
    v.bProbarBasculas->click();
    if (!guarda(QStringLiteral("basculas-probadas"))) {
        return 1;
    }
    // An address refused as it is typed, its reason in the status bar beside the listener's state.
    Q_EMIT v.cxGrid1->rechazado(MotivoIpInvalida(QStringLiteral("192.168.1.300")));
    if (!guarda(QStringLiteral("basculas-rechazo"))) {
        return 1;
    }
    // Each dialog as it first shows.
    SesionEmpresa& s = v.orquestador().sesion();
    const Despliegue despliegue = Despliegue::delEntorno(equipo);
    TfPresentacion presentacion(despliegue.sitioWeb());
    TfAcceso acceso(s.conexiones, s.conexiones.LocalDB);
    acceso.setWindowTitle(QStringLiteral("Acceso a la configuración"));
    TfDBScript instalador(s.conexiones, s.registro, s.verificador, equipo.formatos, v.mensajes());
    TfUsuario usuario(despliegue);
    const std::pair<const char*, QDialog*> dialogos[] = {
        {"acerca-de", &presentacion}, {"acceso", &acceso}, {"actualizar-db", &instalador}, {"crear-usuario", &usuario}};
    for (const auto& [nombre, dialogo] : dialogos) {
        dialogo->show();
        const bool bien = guarda(QString::fromLatin1(nombre), dialogo);
        dialogo->hide();
        if (!bien) {
            return 1;
        }
    }
    return 0;
}
