#pragma once

#include "estado/ValoresEstado.h"

#include <QDate>
#include <QString>

namespace zelvanto {

// A scale's state in a clerk's words: "al día", "sin respuesta"...
QString NombreDeEstado(EstadoBascula estado);

// Its state with since when: "al día, 5,012 artículos", "sin respuesta desde 10:42, 5 intentos".
QString EstadoDesde(const EstadoDeBascula& bascula, const QDate& hoy = QDate::currentDate());

// One line for a scale whose state changed, as the service prints it:
// "scale03 192.168.1.23:3000 sin respuesta desde 10:42, 5 intentos".
QString LineaDeEstado(const EstadoDeBascula& bascula, const QDate& hoy = QDate::currentDate());

}  // namespace zelvanto
