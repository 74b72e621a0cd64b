#pragma once

#include <QString>

#include <string_view>

namespace zelvanto {

// The text with every blank, carriage return and line feed removed.
QString SinBlancos(const QString& texto);

// True when nothing but blanks and line breaks is left.
bool EsVacio(const QString& texto);

// Text compiled in as UTF-8 bytes (the schema scripts, the schema version).
QString DeUtf8(std::string_view texto);

}  // namespace zelvanto
