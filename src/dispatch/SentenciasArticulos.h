#pragma once

#include <QStringList>

namespace zelvanto {

// The statements of the article selection, line by line, for each mode.
QStringList SentenciaDuplicados(bool clasificadores);
QStringList SentenciaArticulos(bool clasificadores);
QStringList SentenciaBorraTecla();

}  // namespace zelvanto
