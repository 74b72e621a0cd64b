/*
 * Runs the modes that need no window: it reads the command line, accepts one mode with the options
 * that belong to it, and returns the exit code for the process. --historial and --estado are
 * matched first because they take further options; the other modes must stand alone. Modes tied to
 * one working folder go through enSuCarpeta, which enters it before the mode starts. A command
 * line that matches no mode ends with the usage on stderr and kSalidaUso. Both programs share all
 * this and differ only in the first part of the help.
 */
#include "app/LineaDeOrdenes.h"

#include "app/ModoEnviar.h"
#include "app/ModoEstado.h"
#include "app/ModoServicio.h"
#include "app/PuertosConsola.h"
#include "notify/Mensajes.h"
#include "platform/CarpetaTrabajo.h"
#include "platform/CodigosSalida.h"
#include "platform/Errores.h"
#include "platform/LocaleUtf8.h"
#include "platform/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <optional>

namespace zelvanto {

namespace {

// Laid out as help2man reads it (the manual pages are this text): the usage, a paragraph, then
// each mode on a line of its own with its description indented below.
const char* const kUsoEscritorio =
    "Uso: zelvanto [--enviar | --servicio | --vista-previa | --estado [--todas] [--formato prometheus]\n"
    "               [--salida ARCHIVO] | --historial [--desde AAAA-MM-DD] | --al-iniciar-sesion |\n"
    "               --help | --version]\n"
    "\n"
    "El programa de escritorio; sin argumentos abre la ventana principal y el icono de la bandeja.\n"
    "Los modos sin ventana son los de zelvanto-servicio.\n"
    "\n"
    "Al iniciar la sesión:\n"
    "  --al-iniciar-sesion\n"
    "         Como sin argumentos, para la entrada de inicio automático: si este usuario no\n"
    "         puede usar la carpeta de trabajo, lo dice en una línea por stderr y sale con 0,\n"
    "         sin ventana ni aviso.\n";

// Printed for a Programa other than Escritorio. It ends in a single newline because kModos opens
// with the blank line that separates the two.
const char* const kUsoSinVentana =
    "Uso: zelvanto-servicio --enviar | --servicio | --vista-previa |\n"
    "                       --estado [--todas] [--formato prometheus] [--salida ARCHIVO] |\n"
    "                       --historial [--desde AAAA-MM-DD] | --help | --version\n"
    "\n"
    "El programa sin ventana, para un servidor sin escritorio (el que arranca systemd).\n";

// Follows either usage text. Nothing ties it to the parser: a mode or option that is added or
// renamed in EjecutaSinVentana has to be changed here and in both usage texts by hand, and so do
// the exit codes, which are plain text here.
const char* const kModos =
    "\n"
    "Modos:\n"
    "  --enviar\n"
    "         Carga la configuración (Zelvanto.ini de la carpeta de trabajo, DRAVONQUIL_ROOT)\n"
    "         y ejecuta un ciclo de envío de precios a las básculas, sin ventana. Las líneas del\n"
    "         log en pantalla salen por stdout; los mensajes, por stderr como \"[título] texto\".\n"
    "  --servicio\n"
    "         Sin ventana y sin fin: carga la configuración (la reintenta mientras la empresa\n"
    "         no abra), escucha los cambios de precio y ejecuta un ciclo por cada aviso, más\n"
    "         uno al arrancar y otro cada vez que la escucha se restablece. Sale con 0 tras\n"
    "         SIGTERM o SIGINT, al terminar el ciclo en curso; con 5 si Microsip no está\n"
    "         soportado o un ajuste de esta máquina es inválido. Salida como --enviar.\n"
    "  --vista-previa\n"
    "         Carga la configuración como --enviar y muestra lo que llevaría el próximo envío:\n"
    "         artículos nuevos, precios que cambian (anterior y nuevo, contra el último envío\n"
    "         confirmado) y artículos rechazados con su motivo. No escribe archivos, no llama a\n"
    "         la librería de básculas, no envía correo ni escribe en ninguna base de datos.\n"
    "         Sale con 0, 1 si falló, 5 si falló la carga.\n"
    "  --estado [--todas] [--formato prometheus] [--salida ARCHIVO]\n"
    "         Muestra cada báscula (estado, último envío bueno, fallos seguidos), el último\n"
    "         ciclo y la escucha de cambios de precio, leídos del registro de la carpeta de\n"
    "         trabajo (ZelvantoEstado.db) mientras el servicio o el escritorio corren; no cambia\n"
    "         nada. Con --formato prometheus, lo mismo como métricas de Prometheus (formato de\n"
    "         texto, para el colector textfile de node_exporter), con la etiqueta\n"
    "         installation=ZELVANTO_INSTANCIA (\"zelvanto\" si no se da). Con --todas, cada\n"
    "         instalación del equipo en una línea (las de /etc/zelvanto/NOMBRE.conf y la de\n"
    "         /etc/default/zelvanto si su carpeta tiene registro), y la peor como código.\n"
    "         Con --salida, el texto va entero a ARCHIVO (escrito al lado y renombrado).\n"
    "  --historial [--desde AAAA-MM-DD]\n"
    "         Los ciclos de envío registrados (se guardan 90 días) como CSV por stdout, desde el\n"
    "         día dado o todos.\n"
    "  --help\n"
    "         Esta ayuda.\n"
    "  --version\n"
    "         La versión del programa.\n"
    "\n"
    "Códigos de salida de --enviar:\n"
    "  0  el ciclo terminó con \"Terminado.\"\n"
    "  1  el ciclo falló (mensaje \"Error al guardar el archivo,...\")\n"
    "  2  no hay lista de precios guardada\n"
    "  3  no hay artículos para enviar\n"
    "  4  la librería de básculas no respondió \"OK\"\n"
    "  5  falló la carga de la configuración\n"
    "\n"
    "Códigos de salida de --estado, los de los plugins de monitoreo (Nagios, Icinga):\n"
    "  0  todas las básculas recibieron su último envío y se escuchan los cambios de precio\n"
    "  1  alguna báscula falla, nadie escucha los cambios de precio o el último ciclo falló\n"
    "  2  ninguna báscula recibió su último envío, o ningún ciclo en las últimas\n"
    "     ZELVANTO_ESTADO_HORAS horas (26 si no se da), o ninguno registrado\n"
    "  3  el registro no se pudo leer (o, con --salida, no se pudo escribir ARCHIVO)\n"
    "\n"
    "Carpeta de trabajo: la actual, o la que nombra ZELVANTO_CARPETA (instalado, la de\n"
    "/etc/default/zelvanto). Si no existe, o si el escritorio, --enviar o --servicio no pueden\n"
    "escribir en ella, el programa lo dice en una línea y sale con 5.\n";

// The working folder before the mode that uses it: a wrong one is a setting of this machine.
template <typename Modo>
int enSuCarpeta(UsoCarpeta uso, const Modo& modo)
{
    // Only the entry into the folder is guarded. An exception thrown by the mode itself is not
    // caught here and goes on to the caller, so it is not reported as a folder problem.
    try {
        EntraEnCarpetaDeTrabajo(uso);
    } catch (const std::exception& e) {
        MensajesConsola().Mensaje(TextoDeError(e), kError, Icono::Error);
        // The mode has not run at this point, so a bad folder ends the program before any of the
        // mode's work.
        return kSalidaCargaFallida;
    }
    return modo();
}

// The caller picks the stream: stdout when the help was asked for, stderr after a mistake, so that
// a script reading stdout does not take the usage for a mode's result.
void escribeUso(std::FILE* salida, Programa programa)
{
    std::fputs(programa == Programa::Escritorio ? kUsoEscritorio : kUsoSinVentana, salida);
    std::fputs(kModos, salida);
}

}  // namespace

// Takes argc by reference because QCoreApplication keeps referring to argc and argv for as long as
// it lives; both must outlast this call. The value returned is the exit code, either from the
// chosen mode or from the checks made here.
int EjecutaSinVentana(int& argc, char** argv, Programa programa)
{
    // Must exist before QCoreApplication::arguments() is read below. Being the core application
    // and not the GUI one, it needs no display.
    const QCoreApplication app(argc, argv);
    AseguraCaracteresUtf8();
    // Numbers are written with "." for decimals and "," for thousands whatever the user's region.
    QLocale::setDefault(QLocale::c());

    // Used through parse() and not process(), which would print its own message and exit on a
    // mistake; this way the function keeps control of the text and the code.
    QCommandLineParser parser;
    const QCommandLineOption enviar(QStringLiteral("enviar"));
    const QCommandLineOption servicio(QStringLiteral("servicio"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption estado(QStringLiteral("estado"));
    const QCommandLineOption vistaPrevia(QStringLiteral("vista-previa"));
    const QCommandLineOption historial(QStringLiteral("historial"));
    // The third argument is what makes the option take a value. The description is left empty
    // since the help comes from the texts above and not from the parser.
    const QCommandLineOption desde(QStringLiteral("desde"), QString(), QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption formato(QStringLiteral("formato"), QString(), QStringLiteral("FORMATO"));
    const QCommandLineOption todas(QStringLiteral("todas"));
    const QCommandLineOption archivo(QStringLiteral("salida"), QString(), QStringLiteral("ARCHIVO"));
    // Declared like the others, so -h and --help are counted as an option and answered by
    // escribeUso.
    const QCommandLineOption ayuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions(
        {enviar, servicio, estado, historial, desde, formato, todas, archivo, vistaPrevia, version, ayuda});
    // One mode per run, and --desde only with --historial: anything else is a mistake worth saying.
    const bool analizado = parser.parse(QCoreApplication::arguments()) && parser.positionalArguments().isEmpty();
    // Counts each appearance, not each distinct option: "--enviar --enviar" gives 2 and ends in
    // the usage, the same as two different modes.
    const qsizetype opciones = parser.optionNames().size();
    // "--historial --desde 2024-05-01" counts 2 and passes; "--historial --todas" also counts 2
    // but has no --desde, so it goes on to the usage.
    if (analizado && parser.isSet(historial) && (opciones == 1 || (opciones == 2 && parser.isSet(desde)))) {
        std::optional<QDate> dia;
        if (parser.isSet(desde)) {
            dia = QDate::fromString(parser.value(desde), Qt::ISODate);
            // The length is tested too because the ISO reader can accept a time after the day:
            // "2024-05-01T08:00" starts with a valid date but has 16 characters. "2024-02-30" has
            // 10 and is refused as no real day.
            if (!dia->isValid() || parser.value(desde).size() != 10) {
                std::fprintf(stderr, "--desde espera una fecha AAAA-MM-DD, no '%s'\n",
                             parser.value(desde).toUtf8().constData());
                return kSalidaUso;
            }
        }
        // Without --desde the day stays unset, which stands for all the recorded cycles. Capturing
        // by reference is enough, as enSuCarpeta calls the mode before it returns.
        return enSuCarpeta(UsoCarpeta::Lee, [&] { return EjecutaHistorial(dia); });
    }
    // --estado, with --todas and --formato or without.
    if (analizado && parser.isSet(estado) &&
        opciones ==
            1 + (parser.isSet(todas) ? 1 : 0) + (parser.isSet(formato) ? 1 : 0) + (parser.isSet(archivo) ? 1 : 0)) {
        // The sum above leaves room for no other option: "--estado --todas --salida f" counts 3,
        // which is 1 + 1 + 0 + 1, while adding --enviar makes 4 and fails. The format may also be
        // given as "texto", the same as leaving it out.
        const QString valor = parser.isSet(formato) ? parser.value(formato) : QStringLiteral("texto");
        if (valor != QStringLiteral("prometheus") && valor != QStringLiteral("texto")) {
            std::fprintf(stderr, "--formato espera prometheus o texto, no '%s'\n", valor.toUtf8().constData());
            return kSalidaUso;
        }
        const FormatoEstado f =
            valor == QStringLiteral("prometheus") ? FormatoEstado::Prometheus : FormatoEstado::Texto;
        std::optional<QString> salida;
        if (parser.isSet(archivo)) {
            // Made absolute here: the single installation's mode enters its working folder.
            salida = QFileInfo(parser.value(archivo)).absoluteFilePath();
        }
        // Reports on every installation of the machine, so it is not run from a single working
        // folder and does not fail when the current one is unusable.
        if (parser.isSet(todas)) {
            return EjecutaEstadoTodas(f, salida);
        }
        // enSuCarpeta calls the mode without arguments, so the lambda carries the format and the
        // path.
        return enSuCarpeta(UsoCarpeta::Lee, [f, salida] { return EjecutaEstado(f, salida); });
    }
    // A lone --todas, --formato or --salida passes this test too, but matches none of the modes
    // below and so reaches the usage.
    const bool leido = analizado && opciones == 1 && !parser.isSet(desde);
    if (leido && parser.isSet(vistaPrevia)) {
        // The preview writes no files, so being able to read the folder is enough; --enviar and
        // --servicio ask for Escribe.
        return enSuCarpeta(UsoCarpeta::Lee, EjecutaVistaPrevia);
    }
    if (leido && parser.isSet(enviar)) {
        return enSuCarpeta(UsoCarpeta::Escribe, EjecutaEnviar);
    }
    if (leido && parser.isSet(servicio)) {
        return enSuCarpeta(UsoCarpeta::Escribe, EjecutaServicio);
    }
    if (leido && parser.isSet(version)) {
        // Version and help do not enter the working folder, so they answer even where it is
        // missing or wrongly set.
        std::printf("%s\n", VersionPrograma().toUtf8().constData());
        return kSalidaBien;
    }
    if (leido && parser.isSet(ayuda)) {
        escribeUso(stdout, programa);
        return kSalidaBien;
    }
    // The parser has a text only for its own errors, such as an unknown "--envia" or a missing
    // value. Two modes together, or a stray word, parse well and get the usage alone.
    if (!parser.errorText().isEmpty()) {
        std::fprintf(stderr, "%s\n\n", parser.errorText().toUtf8().constData());
    }
    escribeUso(stderr, programa);
    return kSalidaUso;
}

}  // namespace zelvanto
