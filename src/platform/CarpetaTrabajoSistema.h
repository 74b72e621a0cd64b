#pragma once

#include <QString>

namespace zelvanto {

// What entering a working folder asks of the system; each gives an empty text when it went well,
// or the system's words for why not.
QString EntraEnCarpeta(const QString& carpeta);
// Whether this user may create files in the current folder.
QString NoSeEscribeAqui();
// This process's user, as a person knows it.
QString UsuarioEfectivo();

}  // namespace zelvanto
