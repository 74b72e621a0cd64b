#pragma once

#include <QStringView>
#include <QtGlobal>

namespace zelvanto {

// A whole number as StrToInt reads it: blanks before it, an optional sign, decimal digits and
// nothing after. Anything else, an empty text included, throws ErrorConversion
// ("'x' no es un valor entero válido").
qint64 EnteroEstricto(QStringView texto);

}  // namespace zelvanto
