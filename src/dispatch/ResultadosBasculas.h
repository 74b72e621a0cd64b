#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelvanto {

class CodigoAnsi;

enum class EstadoBascula {
    Ok,
    Rechazada,       // no connection
    SinRespuesta,    // connected, no answer in time
    ErrorRespuesta,  // the scale answered with an error
    NoValida,        // an entry of the scale list that was never contacted
    Fallida,         // named as failed by a library that says no more
};

// One scale's outcome of a send.
struct ResultadoBascula {
    QString entrada;  // the scale list's section ("scale03"); empty when only the first line told
    QString ip;
    int puerto = 0;
    EstadoBascula estado = EstadoBascula::Fallida;
    std::optional<qint64> articulos;  // the items the scale holds, when it said
    std::optional<qint64> ms;         // how long its send took, when the library said
    QString detalle;                  // why it failed, in the library's words

    QString direccion() const { return ip + u':' + QString::number(puerto); }
    bool operator==(const ResultadoBascula&) const = default;
};

// The state's code in the results file and the tool's store ("OK", "SIN_RESPUESTA"...).
QString CodigoDeEstado(EstadoBascula estado);
std::optional<EstadoBascula> EstadoDeCodigo(const QString& codigo);

// The outcome per scale of the scales listed ("ip:port", in the order of the scale list) from the
// results file's lines: the library's lines after the first when every one of them reads whole;
// otherwise from the first line alone, whose meaning stays the program's contract ("OK": every
// scale received; other text: the addresses it names failed, the others received; text that names
// none of them: no scale is known to have received). Nothing when nothing was sent (no results
// file, no communication module, no articles).
std::vector<ResultadoBascula> ResultadosPorBascula(const QStringList& lineas, const QStringList& direcciones);

// The results file's lines in the ANSI code page; none when it does not exist.
std::optional<QStringList> LeeLineasResultados(const QString& ruta, const CodigoAnsi& codigo);

}  // namespace zelvanto
