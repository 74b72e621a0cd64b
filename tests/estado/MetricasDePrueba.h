#pragma once

// A chain of installations whose metrics show every case: scales up, off, replaced and with a
// name to escape; a listener; one without a listener; one whose store does not read.

#include "estado/LecturaInstalacion.h"
#include "estado/MetricasPrometheus.h"
#include "platform/CodigosSalida.h"

#include <QDateTime>

#include <vector>

namespace zelvanto::prueba {

inline const QDateTime kAhora(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);

inline EstadoDeBascula Bascula(const QString& entrada, const QString& direccion, EstadoBascula estado,
                               std::optional<qint64> articulos)
{
    EstadoDeBascula b;
    b.entrada = entrada;
    b.direccion = direccion;
    b.estado = estado;
    b.articulos = articulos;
    b.fallosSeguidos = estado == EstadoBascula::Ok ? 0 : 3;
    b.ultimoExito = kAhora.addSecs(estado == EstadoBascula::Ok ? -60 : -3600);
    return b;
}

inline std::vector<EstadoInstalacion> Cadena()
{
    LecturaEstado centro;
    CicloRegistrado c;
    c.inicio = kAhora.addSecs(-60);
    c.duracionMs = 1250;
    c.completo = false;
    c.leidos = 5000;
    c.enviados = 3;
    c.rechazados = 2;
    c.fin = FinCiclo::ErrorBascula;
    centro.ultimoCiclo = c;
    // One up, one off, one replaced (fewer items than the record), one whose name needs escaping.
    centro.basculas = {
        Bascula(QStringLiteral("scale01"), QStringLiteral("10.0.0.1:3001"), EstadoBascula::Ok, 5000),
        Bascula(QStringLiteral("scale02"), QStringLiteral("10.0.0.2:3001"), EstadoBascula::Rechazada, std::nullopt),
        Bascula(QStringLiteral("scale03"), QStringLiteral("10.0.0.3:3001"), EstadoBascula::Ok, 3),
        Bascula(QStringLiteral("caja \"2\"\\\nnorte"), QStringLiteral("10.0.0.4:3001"), EstadoBascula::Ok, 5000)};
    centro.lineasRegistro = 5000;
    centro.sinLoUltimo = {QStringLiteral("10.0.0.3:3001")};
    centro.escucha = EstadoEscucha{true, QString(), kAhora.addDays(-1), 4242, kAhora.addSecs(-120)};
    centro.procesoEscuchaVivo = true;
    centro.libreBytes = qint64{1} << 30;
    // Sends from a timer: no listener ever, no listener metric.
    LecturaEstado norte;
    norte.ultimoCiclo = c;
    norte.ultimoCiclo->fin = FinCiclo::Terminado;
    return {{QStringLiteral("centro"), centro, kEstadoAviso},
            {QStringLiteral("norte"), norte, kEstadoBien},
            {QStringLiteral("sur"), std::nullopt, kEstadoIlegible}};
}

}  // namespace zelvanto::prueba
