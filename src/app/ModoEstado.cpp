#include "app/ModoEstado.h"

#include "estado/AlmacenLocal.h"
#include "estado/HistorialCiclos.h"
#include "estado/HistorialCsv.h"
#include "estado/InformeEstado.h"
#include "estado/MetricasPrometheus.h"
#include "platform/ArchivoEntorno.h"
#include "platform/CarpetasSistema.h"
#include "platform/CodigosSalida.h"
#include "platform/EnteroDelEntorno.h"
#include "platform/Rutas.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace zelvanto {

namespace {

constexpr qint64 kHorasPorOmision = 26;  // a day and the daily full send's slack

// How long without a cycle is critical: ZELVANTO_ESTADO_HORAS, 1 to 8760.
std::chrono::hours HorasSinCiclo()
{
    return std::chrono::hours(
        EnteroDelEntorno("ZELVANTO_ESTADO_HORAS", 1, 8760, kHorasPorOmision, QStringLiteral("horas")));
}

void Escribe(std::FILE* salida, const QString& texto)
{
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the call.
    std::fputs(texto.toUtf8().constData(), salida);
}

// The hours setting, or none when it is wrong, said on stderr (exit code 5 for the caller).
std::optional<std::chrono::hours> HorasSinCicloDichas()
{
    // Neither status entry point has a try block around this call, so a wrong setting has to end
    // here.
    try {
        return HorasSinCiclo();
    } catch (const std::exception& e) {
        Escribe(stderr, QStringLiteral("[Error] ") + TextoDeError(e) + u'\n');
        return std::nullopt;
    }
}

QString CarpetaInstancias()
{
    return qEnvironmentVariable("ZELVANTO_INSTANCIAS", CarpetaInstanciasPorOmision());
}

QString AjustesUnica()
{
    return qEnvironmentVariable("ZELVANTO_AJUSTES", AjustesUnicaPorOmision());
}

// What the store of `carpeta` says; throws when it cannot be read. None when there is no store yet.
std::optional<LecturaEstado> LeeEstado(const QString& carpeta)
{
    const QString archivo = QDir(carpeta).filePath(kArchivoEstado);
    if (!QFile::exists(archivo)) {
        return std::nullopt;
    }
    AlmacenLocal almacen(archivo, AccesoSqlite::Lectura);
    return LeeEstadoInstalacion(almacen);
}

// One installation read and judged: its verdict's text for a person, its state for the metrics.
struct Juicio {
    EstadoInstalacion estado;
    QString texto;
};

// A missing store still leaves a reading, a default one, and is judged like any other. An empty
// `lectura` therefore means unreadable, and the callers rely on that difference.
Juicio Juzga(const QString& nombre, const QString& carpeta, const QDateTime& ahora, std::chrono::hours horas)
{
    Juicio j;
    j.estado.nombre = nombre;
    try {
        const std::optional<LecturaEstado> leida = LeeEstado(carpeta);
        j.estado.lectura = leida.value_or(LecturaEstado());
        const InformeEstado informe = EvaluaEstado(*j.estado.lectura, ahora, horas);
        j.estado.salida = informe.salida;
        j.texto =
            leida ? informe.texto
                  : QStringLiteral("Todavía no hay registro de envíos en esta carpeta (%1).\n").arg(kArchivoEstado) +
                        informe.texto;
    } catch (const std::exception& e) {
        // The metrics still say that it could not be read: the monitoring sees it.
        j.estado.lectura.reset();
        j.estado.salida = kEstadoIlegible;
        j.texto = QStringLiteral("No se pudo leer el estado: ") + TextoDeError(e) + u'\n';
    }
    return j;
}

// Worse first: critical, then unknown, then warning, then good, as monitoring sums a group up.
int Peor(int a, int b)
{
    // The codes are not in order of gravity: unreadable, exit code 3, ranks 2, below critical at
    // 3. Other codes serve as their own rank, so good and warning must stay below 2. On a tie the
    // first argument is returned.
    const auto gravedad = [](int s) { return s == kEstadoCritico ? 3 : s == kEstadoIlegible ? 2 : s; };
    return gravedad(a) >= gravedad(b) ? a : b;
}

// The installations of this machine: each NOMBRE.conf of the instances' folder, and the single one
// of /etc/default/zelvanto once its folder keeps a store (an instances-only server leaves it empty).
std::vector<std::pair<QString, QString>> Instalaciones(QStringList& problemas)
{
    std::vector<std::pair<QString, QString>> r;
    const QString unica = AjustesUnica();
    if (QFile::exists(unica)) {
        try {
            const std::optional<QString> carpeta = ValorDeArchivoEntorno(unica, QStringLiteral("ZELVANTO_CARPETA"));
            if (carpeta && QFile::exists(QDir(*carpeta).filePath(kArchivoEstado))) {
                r.emplace_back(QStringLiteral("zelvanto"), *carpeta);
            }
        } catch (const std::exception& e) {
            problemas.append(TextoDeError(e));
        }
    }
    const QDir instancias(CarpetaInstancias());
    for (const QString& conf : instancias.entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name)) {
        const QString nombre = conf.chopped(5);
        try {
            const std::optional<QString> carpeta =
                ValorDeArchivoEntorno(instancias.filePath(conf), QStringLiteral("ZELVANTO_CARPETA"));
            r.emplace_back(nombre, carpeta.value_or(CarpetaDeInstanciaPorOmision(nombre)));
        } catch (const std::exception& e) {
            problemas.append(TextoDeError(e));
            r.emplace_back(nombre, QString());
        }
    }
    return r;
}

// The report on stdout, or written whole into `salida`: a collector never reads half of it.
int Publica(const QString& texto, const std::optional<QString>& salida, int codigo)
{
    if (!salida) {
        Escribe(stdout, texto);
        return codigo;
    }
    QSaveFile f(*salida);
    const QByteArray datos = texto.toUtf8();
    // The size compared is that of the UTF-8 bytes, not of the characters. Until the commit
    // succeeds, a file already at that path keeps its old content.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit()) {
        Escribe(stderr, QStringLiteral("No se pudo escribir %1: %2\n").arg(*salida, f.errorString()));
        return kEstadoIlegible;
    }
    return codigo;
}

// The last line of a report: its verdict.
QString Veredicto(const QString& texto)
{
    // Trimmed first because a final newline would make the last section empty: "a\nb\n" gives "b".
    return texto.trimmed().section(u'\n', -1);
}

}  // namespace

int EjecutaEstado(FormatoEstado formato, const std::optional<QString>& salida)
{
    const std::optional<std::chrono::hours> horas = HorasSinCicloDichas();
    if (!horas) {
        return kSalidaCargaFallida;
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    const Juicio j = Juzga(qEnvironmentVariable("ZELVANTO_INSTANCIA", QStringLiteral("zelvanto")), QDir::currentPath(),
                           ahora, *horas);
    if (formato == FormatoEstado::Prometheus) {
        if (!j.estado.lectura) {
            Escribe(stderr, j.texto);
        }
        return Publica(TextoPrometheus({j.estado}, ahora, *horas), salida, j.estado.salida);
    }
    if (!j.estado.lectura) {
        Escribe(stderr, j.texto);
        return j.estado.salida;
    }
    return Publica(j.texto, salida, j.estado.salida);
}

int EjecutaEstadoTodas(FormatoEstado formato, const std::optional<QString>& salida)
{
    const std::optional<std::chrono::hours> horas = HorasSinCicloDichas();
    if (!horas) {
        return kSalidaCargaFallida;
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    QStringList problemas;
    const std::vector<std::pair<QString, QString>> instalaciones = Instalaciones(problemas);
    for (const QString& p : problemas) {
        Escribe(stderr, p + u'\n');
    }
    if (instalaciones.empty()) {
        Escribe(stderr, QStringLiteral("No hay ninguna instalación en este equipo: ningún %1/*.conf, y la carpeta que "
                                       "nombra %2 no tiene registro de envíos.\n")
                            .arg(CarpetaInstancias(), AjustesUnica()));
        return kEstadoIlegible;
    }
    std::vector<EstadoInstalacion> estados;
    QString texto;
    int peor = kEstadoBien;
    for (const auto& [nombre, carpeta] : instalaciones) {
        const QString sinCarpeta =
            carpeta.isEmpty()
                ? QStringLiteral(
                      "no tiene carpeta de trabajo (su archivo de ajustes no se leyó o deja vacío ZELVANTO_CARPETA).")
            : !QDir(carpeta).exists() ? QStringLiteral("la carpeta de trabajo %1 no existe.").arg(carpeta)
                                      : QString();
        const Juicio j = sinCarpeta.isEmpty() ? Juzga(nombre, carpeta, ahora, *horas)
                                              : Juicio{{nombre, std::nullopt, kEstadoIlegible},
                                                       QStringLiteral("No se pudo leer el estado: ") + sinCarpeta};
        texto += nombre + QStringLiteral(": ") + Veredicto(j.texto) + u'\n';
        peor = Peor(peor, j.estado.salida);
        estados.push_back(j.estado);
    }
    return Publica(formato == FormatoEstado::Prometheus ? TextoPrometheus(estados, ahora, *horas) : texto, salida,
                   peor);
}

int EjecutaHistorial(std::optional<QDate> desde)
{
    try {
        // No store yet: no cycle yet, an empty history.
        if (!QFile::exists(kArchivoEstado)) {
            Escribe(stdout, CabeceraHistorialCsv());
            return kSalidaBien;
        }
        AlmacenLocal almacen(kArchivoEstado, AccesoSqlite::Lectura);
        // A given day starts at its local midnight; without one, the start is the Unix epoch.
        const QDateTime inicio = desde ? desde->startOfDay() : QDateTime::fromSecsSinceEpoch(0);
        // Built whole before anything is written, so a read that fails halfway leaves stdout empty
        // instead of a truncated history.
        QString csv = CabeceraHistorialCsv();
        for (const CicloRegistrado& c : HistorialCiclos(almacen).ciclos(inicio)) {
            csv += LineaHistorialCsv(c);
        }
        Escribe(stdout, csv);
        return kSalidaBien;
    } catch (const std::exception& e) {
        Escribe(stderr, QStringLiteral("No se pudo leer el historial de envíos: ") + TextoDeError(e) + u'\n');
    }
    return kSalidaNoSePudo;
}

}  // namespace zelvanto
