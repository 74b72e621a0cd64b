#include "app/ModoEnviar.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

const char* const kAyuda =
    "Uso: zelvanto --enviar | --help | --version\n"
    "\n"
    "  --enviar   Carga la configuración (Zelvanto.ini de la carpeta de trabajo, DRAVONQUIL_ROOT)\n"
    "             y ejecuta un ciclo de envío de precios a las básculas, sin ventana.\n"
    "             Las líneas del log en pantalla salen por stdout; los mensajes, por stderr\n"
    "             como \"[título] texto\".\n"
    "\n"
    "Códigos de salida de --enviar:\n"
    "  0  el ciclo terminó con \"Terminado.\"\n"
    "  1  el ciclo falló (mensaje \"Error al guardar el archivo,...\")\n"
    "  2  no hay lista de precios guardada\n"
    "  3  no hay artículos para enviar\n"
    "  4  la librería de básculas no respondió \"OK\"\n"
    "  5  falló la carga de la configuración\n";

}  // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    // Numbers are written with "." for decimals and "," for thousands whatever the user's region.
    QLocale::setDefault(QLocale::c());
    if (argc == 2 && std::strcmp(argv[1], "--enviar") == 0) {
        return zelvanto::EjecutaEnviar();
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", zelvanto::VersionPrograma().toUtf8().constData());
        return 0;
    }
    const bool ayuda = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    std::fputs(kAyuda, ayuda ? stdout : stderr);
    return ayuda ? 0 : 2;
}
