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
// One entry of the scale file as it stands: its section, address and port.
struct EntradaBascula {
    QString seccion;  // "scale03"
    QString ip;
    QString puerto;

    QString direccion() const { return ip + u':' + puerto; }
    bool operator==(const EntradaBascula&) const = default;
};

// The entries of the scale file in its order ("scale01" first); none when there is no file.
std::vector<EntradaBascula> EntradasArchivoBasculas(const QString& ruta, const CodigoAnsi& codigo);
// The scales the scale file lists, as "address:port", in its order; none when there is no file.
QStringList DireccionesArchivoBasculas(const QString& ruta, const CodigoAnsi& codigo);
// A scale list of some entries, numbered anew from "scale01", each address and port as it stands:
// what one call of the library is given.
void EscribeEntradasBasculas(const QString& ruta, const std::vector<EntradaBascula>& entradas,
                             const CodigoAnsi& codigo);

}  // namespace zelvanto
