#pragma once

#include <QString>

namespace zelvanto {

// The text with every blank, carriage return and line feed removed.
QString SinBlancos(const QString& texto);

// True when nothing but blanks and line breaks is left.
bool EsVacio(const QString& texto);

}  // namespace zelvanto
