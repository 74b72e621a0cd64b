#pragma once

namespace zelvanto {

// Who reads the command line: the desktop program, which also opens its window when given
// nothing, or the headless one, which never links a widget.
enum class Programa { Escritorio, SinVentana };

// The modes without a window: --enviar, --servicio, --help and --version. One mode per run; anything
// else is said with the usage and exit code 2.
int EjecutaSinVentana(int& argc, char** argv, Programa programa);

}  // namespace zelvanto
