#pragma once

#include "db/Dinero.h"

#include <QString>

namespace zelvanto {

enum class ResultadoClave { Aceptada, SinClave, MayorACinco, Alfanumerica };

// One to five ASCII digits and nothing else; the cases are tested in this order.
ResultadoClave ClasificaClave(const QString& clave);

// What is said of a refused key, in every place that says it.
struct TextosRechazo {
    QString causa;     // the on-screen log's first line
    QString detalle;   // its second line
    QString bitacora;  // the log file's line
    QString motivo;    // the preview's reason
};
// For a refused key (not Aceptada) of the article `nombre` in the key role `rol`.
TextosRechazo TextosDeRechazo(ResultadoClave resultado, const QString& clave, const QString& nombre,
                              const QString& rol);

// 0 (weighed) for "S", "Pesado" or "PESADO"; 1 (by piece) for anything else.
int BanderaPeso(const QString& pesado);
// "1" when the weighing text is exactly "S", "2" otherwise.
QString CodigoPesoError(const QString& pesado);

// One line of the key-error list: key, name without commas, weight code, price, shelf life as
// read, quick key, weight code. One article stays one line of seven fields: in the texts, line
// breaks and other control characters, a comma and the backslash are written as \r, \n, \t,
// \xHH and \\.
QString LineaErrorClave(const QString& clave, const QString& nombre, const QString& pesado, Dinero precio,
                        const QString& dias, Dinero tecla);

}  // namespace zelvanto
