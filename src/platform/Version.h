#pragma once

#include <QString>

namespace zelvanto {

// The program's file version: four numbers joined by ".".
QString VersionPrograma();

}  // namespace zelvanto
