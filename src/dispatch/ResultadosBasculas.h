#pragma once

#include "estado/ValoresEstado.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelvanto {

class CodigoAnsi;

// The outcome per scale of the scales listed ("ip:port", in the order of the scale list) from the
// results file's lines: the library's lines after the first when every one of them reads whole;
// otherwise from the first line alone, whose meaning stays the program's contract ("OK": every
// scale received; other text: the addresses it names failed, the others received; text that names
// none of them: no scale is known to have received). Nothing when nothing was sent (no results
// file, no communication module, no articles).
std::vector<ResultadoBascula> ResultadosPorBascula(const QStringList& lineas, const QStringList& direcciones);

// A scale's line of the results file, as the library writes it after the first line.
QString LineaDeResultado(const ResultadoBascula& resultado);
// How the first line of the results file names a scale that failed: its address, or its entry and
// why it was never contacted.
QString NombreEnResultados(const ResultadoBascula& resultado);

// The results file's lines in the ANSI code page; none when it does not exist.
std::optional<QStringList> LeeLineasResultados(const QString& ruta, const CodigoAnsi& codigo);

}  // namespace zelvanto
