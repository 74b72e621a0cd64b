#pragma once

#include "db/Dinero.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zelvanto {

class Consulta;

// The statements of the article selection, line by line, for each mode.
QStringList SentenciaDuplicados(bool clasificadores);
QStringList SentenciaArticulos(bool clasificadores);
QStringList SentenciaBorraTecla();

// One row of SentenciaArticulos, by the meaning of its columns.
struct FilaArticulo {
    QString clave;
    QString nombre;
    Dinero precio;
    QString diasTexto;  // the shelf-life days as the key-error list writes them
    QString teclaTexto;
    Dinero tecla;
    QString pesado;
    qint64 articuloId = 0;

    // The shelf-life days (0 when null); a value that is no whole number throws here, when an
    // accepted row needs it, never for a refused one.
    qint64 dias() const;

    std::optional<qint64> dias_;
    QString errorDias_;
};
FilaArticulo LeeFilaArticulo(const Consulta& q);

}  // namespace zelvanto
