#pragma once

#include <QStringList>

namespace zelvanto::prueba {

// The duplicate-key and article statements of each mode in their original text, whose plans depend
// on index statistics.
QStringList SentenciaDuplicadosReferencia(bool clasificadores);
QStringList SentenciaArticulosReferencia(bool clasificadores);

}  // namespace zelvanto::prueba
