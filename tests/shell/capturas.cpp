// Pictures of the main window over the installation this machine's settings name: each tab, and
// the configuration tab in edit mode, as PNG files in a folder.
//   capturas CARPETA

#include "dispatch/BibliotecaBascula.h"
#include "sesion/Despliegue.h"
#include "shell/TfMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdio>

using namespace zelvanto;

int main(int argc, char** argv)
{
    const QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QStringList a = QApplication::arguments();
    if (a.size() != 2) {
        std::fputs("uso: capturas CARPETA\n", stderr);
        return 2;
    }
    QDir().mkpath(a[1]);
    TfMain v({RutasDravonquil::delEntorno(), FormatosRegionales::delSistema(), ClaveInstalacion::delEntorno(),
              Despliegue::delEntorno().passwordPorOmision(), std::make_unique<Dibalscop>()});
    v.show();
    v.FormActivate();
    const QStringList nombres = {QStringLiteral("envios"), QStringLiteral("basculas"), QStringLiteral("correo"),
                                 QStringLiteral("configuracion")};
    const auto guarda = [&](const QString& nombre) {
        QApplication::processEvents();
        const QString ruta = QDir(a[1]).filePath(nombre + QStringLiteral(".png"));
        if (!v.grab().save(ruta)) {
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
    return guarda(QStringLiteral("configuracion-edicion")) ? 0 : 1;
}
