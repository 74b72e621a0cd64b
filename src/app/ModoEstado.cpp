#include "app/ModoEstado.h"

#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/HistorialCsv.h"
#include "estado/InformeEstado.h"
#include "estado/MetricasPrometheus.h"
#include "estado/RegistroEnvios.h"
#include "estado/RegistroEscucha.h"
#include "platform/CodigosSalida.h"
#include "platform/EnteroDelEntorno.h"
#include "platform/ProcesoVivo.h"
#include "platform/Rutas.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>
#include <optional>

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
    std::fputs(texto.toUtf8().constData(), salida);
}

// What the store of the working folder says; throws when it cannot be read. None when there is
// no store yet.
std::optional<LecturaEstado> LeeEstado()
{
    if (!QFile::exists(kArchivoEstado)) {
        return std::nullopt;
    }
    AlmacenLocal almacen(kArchivoEstado, AccesoSqlite::Lectura);
    LecturaEstado l;
    l.basculas = EstadosBasculas(almacen).basculas();
    l.ultimoCiclo = HistorialCiclos(almacen).ultimo();
    // Judged by a process alive that listens, else one alive, else the last one heard of.
    const std::vector<EstadoEscucha> escuchas = RegistroEscucha(almacen).todas();
    for (const bool soloEscuchando : {true, false}) {
        for (const EstadoEscucha& e : escuchas) {
            if (!l.escucha && (e.escuchando || !soloEscuchando) && ProcesoVivo(e.proceso)) {
                l.escucha = e;
                l.procesoEscuchaVivo = true;
            }
        }
    }
    if (!l.escucha && !escuchas.empty()) {
        l.escucha = escuchas.front();
    }
    std::vector<QString> direcciones;
    for (const EstadoDeBascula& b : l.basculas) {
        direcciones.push_back(b.direccion);
    }
    const RegistroEnvios::Debidas debidas = RegistroEnvios(almacen).debidasDelRegistro(direcciones);
    for (const RegistroEnvios::Debida& d : debidas.basculas) {
        l.sinLoUltimo.push_back(d.direccion);
    }
    if (!debidas.basculas.empty()) {
        l.lineasRegistro = debidas.lineas;
    }
    const QStorageInfo disco(QFileInfo(kArchivoEstado).absolutePath());
    if (disco.isValid()) {
        l.libreBytes = disco.bytesAvailable();
    }
    return l;
}

}  // namespace

int EjecutaEstado(FormatoEstado formato)
{
    std::chrono::hours horas{};
    try {
        horas = HorasSinCiclo();
    } catch (const std::exception& e) {
        Escribe(stderr, QStringLiteral("[Error] ") + TextoDeError(e) + u'\n');
        return kSalidaCargaFallida;
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    EstadoInstalacion instalacion;
    instalacion.nombre = qEnvironmentVariable("ZELVANTO_INSTANCIA", QStringLiteral("zelvanto"));
    QString texto;
    try {
        const std::optional<LecturaEstado> leida = LeeEstado();
        instalacion.lectura = leida.value_or(LecturaEstado());
        const InformeEstado informe = EvaluaEstado(*instalacion.lectura, ahora, horas);
        instalacion.salida = informe.salida;
        texto = leida
                    ? informe.texto
                    : QStringLiteral("Todavía no hay registro de envíos en esta carpeta (%1).\n").arg(kArchivoEstado) +
                          informe.texto;
    } catch (const std::exception& e) {
        // The metrics still say that it could not be read: the monitoring sees it.
        Escribe(stderr, QStringLiteral("No se pudo leer el estado: ") + TextoDeError(e) + u'\n');
        instalacion.lectura.reset();
        instalacion.salida = kEstadoIlegible;
    }
    if (formato == FormatoEstado::Prometheus) {
        Escribe(stdout, TextoPrometheus({instalacion}, ahora));
    } else {
        Escribe(stdout, texto);
    }
    return instalacion.salida;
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
        const QDateTime inicio = desde ? desde->startOfDay() : QDateTime::fromSecsSinceEpoch(0);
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
