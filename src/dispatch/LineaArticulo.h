#pragma once

#include "db/Dinero.h"
#include "platform/FormatosRegionales.h"

#include <QDate>
#include <QString>

namespace zelvanto {

// An accepted article as the items file takes it.
struct ArticuloBascula {
    QString clave;  // 1 to 5 digits
    QString nombre;
    int pesado = 0;  // 0 weighed, 1 by piece
    Dinero tecla;
    Dinero precio;
    qint64 diasCaducidad = 0;
};

// Today plus the shelf-life days. A date no short date can hold (before year 1 or after 9999)
// throws ErrorConversion, so the cycle fails instead of sending a wrapped-round date.
QDate FechaCaducidad(const QDate& hoy, qint64 dias);

// The sixteen "|"-separated fields of one items line. The name keeps its first 20 characters less
// the commas; "|", CR and LF are removed too, since they would shift the fields a scale reads.
QString AgregaArticulo(const ArticuloBascula& a, bool Aplicar, const QDate& hoy, const FormatosRegionales& formatos);
// The same with the shelf-life date already written: a cycle writes each date once.
QString AgregaArticulo(const ArticuloBascula& a, bool Aplicar, const QString& caducidad);

}  // namespace zelvanto
