#pragma once

namespace zelvanto {

// The desktop: the main window over the installation this machine's settings name. Returns the
// program's exit code.
int EjecutaEscritorio(int& argc, char** argv);

}  // namespace zelvanto
