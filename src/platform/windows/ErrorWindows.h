#pragma once

#include <QString>

#include <string>

#include <windows.h>

namespace zelvanto {

// A Windows error as the errno value our messages know (ENOSPC, EACCES, ...), EIO for the rest.
int ErrnoDeWindows(DWORD error);

// A failed file operation on Windows: the errno value with our words where we have them, Windows'
// own words otherwise.
[[noreturn]] void LanzaErrorWindows(DWORD error, const QString& ruta);

// Windows' words for an error, in the system's language.
QString TextoDeWindows(DWORD error);

// A path as Windows' wide calls take it.
std::wstring RutaWindows(const QString& ruta);

}  // namespace zelvanto
