#pragma once

#include <QString>

namespace zelvanto {

// What the mode does in its working folder.
enum class UsoCarpeta { Lee, Escribe };

// Enters the working folder ZELVANTO_CARPETA names (the installed service and menu entry name it
// there), or stays in the current one; throws Error with one whole sentence when the folder does
// not exist, is not a folder, or, for a mode that writes, cannot be written by this user. Returns
// the folder.
QString EntraEnCarpetaDeTrabajo(UsoCarpeta uso);

}  // namespace zelvanto
