// Writes the menu's icon files (hicolor PNGs) from the very drawing the window and the notification
// area use, so the two cannot differ: iconos <folder> <size>...; <folder>/<size>x<size>/apps/zelvanto.png.

#include "dialogs/Ilustraciones.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    const QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fputs("uso: iconos <carpeta> <lado>...\n", stderr);
        return 2;
    }
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool numero = false;
        const int lado = args[i].toInt(&numero);
        const QString carpeta = args[1] + QStringLiteral("/%1x%1/apps").arg(lado);
        if (!numero || lado <= 0 || !QDir().mkpath(carpeta) ||
            !zelvanto::IconoDeLado(lado).save(carpeta + QStringLiteral("/zelvanto.png"), "PNG")) {
            std::fprintf(stderr, "iconos: no se pudo escribir el icono de %s en %s\n", qPrintable(args[i]),
                         qPrintable(carpeta));
            return 1;
        }
    }
    return 0;
}
