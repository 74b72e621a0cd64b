#include "app/LineaDeOrdenes.h"

#include "app/ModoEnviar.h"
#include "app/ModoServicio.h"
#include "platform/LocaleUtf8.h"
#include "platform/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

namespace zelvanto {

namespace {

const char* const kUsoEscritorio =
    "Uso: zelvanto [--enviar | --servicio | --help | --version]\n"
    "\n"
    "  (nada)     Abre el escritorio: la ventana principal y el icono de la bandeja.\n";

const char* const kUsoSinVentana =
    "Uso: zelvanto-servicio --enviar | --servicio | --help | --version\n"
    "\n"
    "  El programa sin ventana, para un servidor sin escritorio (el que arranca systemd).\n";

const char* const kModos =
    "  --enviar   Carga la configuración (Zelvanto.ini de la carpeta de trabajo, DRAVONQUIL_ROOT)\n"
    "             y ejecuta un ciclo de envío de precios a las básculas, sin ventana.\n"
    "             Las líneas del log en pantalla salen por stdout; los mensajes, por stderr\n"
    "             como \"[título] texto\".\n"
    "  --servicio Sin ventana y sin fin: carga la configuración (la reintenta mientras la empresa\n"
    "             no abra), escucha los cambios de precio y ejecuta un ciclo por cada aviso, más\n"
    "             uno al arrancar y otro cada vez que la escucha se restablece. Sale con 0 tras\n"
    "             SIGTERM o SIGINT, al terminar el ciclo en curso; con 5 si Microsip no está\n"
    "             soportado o un ajuste de esta máquina es inválido. Salida como --enviar.\n"
    "\n"
    "Códigos de salida de --enviar:\n"
    "  0  el ciclo terminó con \"Terminado.\"\n"
    "  1  el ciclo falló (mensaje \"Error al guardar el archivo,...\")\n"
    "  2  no hay lista de precios guardada\n"
    "  3  no hay artículos para enviar\n"
    "  4  la librería de básculas no respondió \"OK\"\n"
    "  5  falló la carga de la configuración\n";

void escribeUso(std::FILE* salida, Programa programa)
{
    std::fputs(programa == Programa::Escritorio ? kUsoEscritorio : kUsoSinVentana, salida);
    std::fputs(kModos, salida);
}

}  // namespace

int EjecutaSinVentana(int& argc, char** argv, Programa programa)
{
    const QCoreApplication app(argc, argv);
    AseguraCaracteresUtf8();
    // Numbers are written with "." for decimals and "," for thousands whatever the user's region.
    QLocale::setDefault(QLocale::c());

    QCommandLineParser parser;
    const QCommandLineOption enviar(QStringLiteral("enviar"));
    const QCommandLineOption servicio(QStringLiteral("servicio"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption ayuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({enviar, servicio, version, ayuda});
    // One mode per run: anything else is a mistake worth saying.
    const bool leido = parser.parse(QCoreApplication::arguments()) && parser.positionalArguments().isEmpty() &&
                       parser.optionNames().size() == 1;
    if (leido && parser.isSet(enviar)) {
        return EjecutaEnviar();
    }
    if (leido && parser.isSet(servicio)) {
        return EjecutaServicio();
    }
    if (leido && parser.isSet(version)) {
        std::printf("%s\n", VersionPrograma().toUtf8().constData());
        return 0;
    }
    if (leido && parser.isSet(ayuda)) {
        escribeUso(stdout, programa);
        return 0;
    }
    if (!parser.errorText().isEmpty()) {
        std::fprintf(stderr, "%s\n\n", parser.errorText().toUtf8().constData());
    }
    escribeUso(stderr, programa);
    return 2;
}

}  // namespace zelvanto
