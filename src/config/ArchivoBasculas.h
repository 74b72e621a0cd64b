#pragma once

#include "config/ListaBasculas.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zelvanto {

class CodigoAnsi;

// A row the scale library can use: an address and a port other than 0.
bool BasculaCompleta(const FilaBascula& fila);

// The scale file the scale library reads: "config" (scales, showWindow, closeTime), then one
// section per row, scale01..scale09 then scale10 onward, numbered by position. A new file replaces
// the old one whole.
void EscribeArchivoBasculas(const QString& ruta, const std::vector<FilaBascula>& filas, bool mostrarVentana,
                            const CodigoAnsi& codigo);
// The scales the scale file lists, as "address:port", in its order ("scale01" first); none when
// there is no file.
QStringList DireccionesArchivoBasculas(const QString& ruta, const CodigoAnsi& codigo);

}  // namespace zelvanto
