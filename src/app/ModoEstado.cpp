#include "app/ModoEstado.h"

#include "estado/AlmacenLocal.h"
#include "estado/EstadosBasculas.h"
#include "estado/HistorialCiclos.h"
#include "estado/HistorialCsv.h"
#include "estado/InformeEstado.h"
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

}  // namespace

int EjecutaEstado()
{
    std::chrono::hours horas{};
    try {
        horas = HorasSinCiclo();
    } catch (const std::exception& e) {
        Escribe(stderr, QStringLiteral("[Error] ") + TextoDeError(e) + u'\n');
        return kSalidaCargaFallida;
    }
    try {
        if (!QFile::exists(kArchivoEstado)) {
            LecturaEstado vacia;
            const InformeEstado informe = EvaluaEstado(vacia, QDateTime::currentDateTime(), horas);
            Escribe(stdout,
                    QStringLiteral("Todavía no hay registro de envíos en esta carpeta (%1).\n").arg(kArchivoEstado) +
                        informe.texto);
            return informe.salida;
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
        const InformeEstado informe = EvaluaEstado(l, QDateTime::currentDateTime(), horas);
        Escribe(stdout, informe.texto);
        return informe.salida;
    } catch (const std::exception& e) {
        Escribe(stderr, QStringLiteral("No se pudo leer el estado: ") + TextoDeError(e) + u'\n');
    }
    return kEstadoIlegible;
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
