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
    int diasCaducidad = 0;
};

// The sixteen "|"-separated fields of one items line. The name keeps its first 20 characters less
// the commas; "|", CR and LF are removed too, since they would shift the fields a scale reads.
QString AgregaArticulo(const ArticuloBascula& a, bool Aplicar, const QDate& hoy, const FormatosRegionales& formatos);

}  // namespace zelvanto
